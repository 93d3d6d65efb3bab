#pragma once

#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/file_dialog.h"

class DigitalBuffer;
class FingerBufferBase;
class FingerPeakList;
class FingerRealtimeThread;
class FingerScanThread;
class LentVolumeControl;
class QLabel;
class SearchButtonPanel;
class StdDisplay;
class StdDisplayLink;
class WaterfallBuffer;
namespace finger {
struct ProfileBars;
}  // namespace finger
namespace platform {
class Event;
class Thread;
class Timer;
}  // namespace platform

// The fingerprint recording screen. Start records 0 to 15 GHz into an
// analog profile (150000 bins of 100 kHz) and a digital profile (30000
// bins of 500 kHz); the recording can be saved as a fingerprint file and
// compared with a loaded one: every place where the recording is stronger
// becomes an entry of the peak list, and a click on an entry opens a live
// zoom there (analog: 10 MHz with the sound's spectrum and the volume
// control; digital: 50 MHz with a waterfall).
//
// Its controls lie in the main window's user panel; its four displays and
// the peak list on the display form. Main thread only.
class TUFingerFrame : public QFrame {
 public:
  enum Mode { kRecording = 0, kCompared = 1, kAnalogZoom = 3, kDigitalZoom = 4 };
  static constexpr double kSymbolSeconds = 1.0;
  static constexpr int kCentredSymbol = 2;

  explicit TUFingerFrame(QWidget* owner);
  ~TUFingerFrame() override;

  // The lent volume control of the analog zoom (set by the menu; may stay none).
  LentVolumeControl* VolumeControl = nullptr;
  // Starts the main window's one-shot resize of the screens.
  std::function<void()> StartResizeTimer;

  void UpdateSkin();
  void UpdateFromIni();
  void Enter();
  void Leave();
  void RenderBarGraphs();
  void OnResize();

  // The recording.
  void StartScanThread();
  void StopScanThread();
  void OnScanThreadTerminate(platform::Thread* sender);
  void StoreScanAsFinger();
  void ShowSaveDialog();
  // The comparison with a loaded file.
  void CompareFingers();
  void FillPeakList();
  // The live zoom.
  void LoadZoomReference(double centreHz);
  void OnRealtimeThreadTerminate(platform::Thread* sender);
  std::optional<double> FindRealtimePeak();
  void AutoCenter();
  void SetDisplayMode(int mode);
  void UpdateVolume(std::uint8_t volume);

  // The form's handlers.
  void OnStartButMouseDown();
  void OnStartButMouseUp();
  void OnSavePanelMouseDown();
  void OnSavePanelMouseUp();
  void OnComparePanelMouseDown();
  void OnComparePanelMouseUp();
  void OnUsbTimer();
  void OnPeakListClick();
  // The display form's mouse in the 1024 x 768 space.
  void OnRenderWinMouseDown(int button, int shift, int x, int y);
  void OnRenderWinMouseUp(int button, int shift, int x, int y);
  void OnRenderWinMouseMove(int shift, int x, int y);

  bool IsEntered() const { return !isHidden(); }
  bool ScanRunning() const { return ScanThread != nullptr; }
  bool ZoomRunning() const { return RealtimeThread != nullptr; }

  QLabel* Image = nullptr;
  SearchButtonPanel* Panel1 = nullptr;  // Start / Stop
  SearchButtonPanel* Panel2 = nullptr;  // save
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  SearchButtonPanel* Panel3 = nullptr;  // load and compare
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  platform::FileDialog SaveDialog{platform::FileDialogKind::Save};
  platform::FileDialog OpenDialog{platform::FileDialogKind::Open};
  std::unique_ptr<platform::Timer> UsbTimer;

  std::shared_ptr<DigitalBuffer> AnalogScan;
  std::shared_ptr<DigitalBuffer> DigitalScan;
  std::shared_ptr<DigitalBuffer> ZoomBuffer;
  std::shared_ptr<DigitalBuffer> AudioFftBuffer;
  std::shared_ptr<WaterfallBuffer> ZoomWaterfall;
  std::unique_ptr<StdDisplay> AnalogDisplay;
  std::unique_ptr<StdDisplay> DigitalDisplay;
  std::unique_ptr<StdDisplay> AudioFftDisplay;
  std::unique_ptr<StdDisplay> IntensityDisplay;
  // The done events of the recording sweep and of the zoom.
  std::shared_ptr<platform::Event> ScanDone;
  std::shared_ptr<platform::Event> ZoomDone;
  std::unique_ptr<finger::ProfileBars> Bars;
  bool BarsActive = false;
  std::shared_ptr<FingerScanThread> ScanThread;
  std::shared_ptr<FingerRealtimeThread> RealtimeThread;
  std::unique_ptr<FingerBufferBase> Recording;
  // The loaded fingerprint; a zoom worker holds the one it was started with.
  std::shared_ptr<const FingerBufferBase> Reference;
  QPointer<FingerPeakList> PeakList;
  bool PeakListShown = false;
  int DragStartX = 0;
  double DragStartCenterHz = 0;
  double ZoomCenterHz = 0;
  int DisplayMode = kRecording;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void CreateBuffers();
  void KillBuffers();
  void CreateDisplays();
  void KillDisplays();
  // Starts the zoom worker at ZoomCenterHz in the analog or digital mode.
  void StartZoom(bool digital);
  // Hands the running zoom worker a new centre (value, then flag).
  void RequestZoomCentre(double centreHz);
  // Lets pending messages run; false when the screen was left meanwhile.
  bool LetMessagesRun();
  bool SameSession(unsigned session) const { return session == session_; }
  // The chosen name of the save dialog with ".fng" added when it has no
  // extension, asked about when it exists; none when the user cancels.
  std::optional<std::string> AskSavePath(const std::string& folder);
  void LoadAndCompare();

  std::shared_ptr<StdDisplayLink> analogLink_;
  unsigned session_ = 0;  // counts the Leaves
  // Lets end handlers that are still queued know the screen has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
