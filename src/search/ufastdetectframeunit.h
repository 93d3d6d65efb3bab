#pragma once

#include <QFrame>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BargarphLine;
class DigitalBuffer;
class DisplayText;
class DoubleMatrixBase;
class FastDetectRadar;
class FastDetectResult;
class FastDetectScanThread;
class FastDetectSearchThread;
class IOThreadBase;
class NormalBuffer;
class QLabel;
class QScrollArea;
class QTreeWidget;
class ResultPanel;
class SearchButtonPanel;
class StdDisplay;
class StdDisplayLink;
class SweepFFTThread;
namespace platform {
class Event;
class Thread;
class Timer;
}  // namespace platform

// Set while a fast-detect cycle runs; the idle pass draws the radar only
// then. Main thread.
extern std::uint8_t FastDetectActive;

// Fast detection, the Auto menu's first screen: one press on Start scans
// 0 to 15 GHz in four stages (FastDetectScanThread), then listens on every
// candidate for the search tones the instrument plays (FastDetectSearchThread).
// While the cycle runs the radar turns and three bars show the scan's
// progress; a confirmed transmitter ("alarm") makes the radar show a blip,
// an output of the instrument blink at 5 Hz and the results appear as
// panels in the main window's scroll box. A click on a panel tunes there
// and starts the listening sweep (SweepFFTThread) and writes the frequency
// into Tuning for the spectrum views.
//
// States: idle (Start), scanning, searching, alarm, listening; Stop or a
// cycle without alarm returns to idle. Main thread only; the workers write
// the buffers, the result object and the matrices, which the screen shares
// with them (a worker that outlives its stop keeps what it writes).
class TFastDetectFrame : public QFrame {
 public:
  static constexpr int kScanBins = 300000;
  static constexpr int kSoundPoints = 3072;
  static constexpr int kListenPoints = 1000;
  static constexpr int kListenFftPoints = 256;
  static constexpr int kIdleFirstPoint = 6000;
  static constexpr int kIdleLastPoint = 10000;

  explicit TFastDetectFrame(QWidget* owner);
  ~TFastDetectFrame() override;

  // Life cycle.
  void Enter();
  void Leave();
  void UpdateSkin();
  void UpdateFromIni();
  void OnResize();

  // The cycle.
  void Start();
  void StopAll();
  void ResetIdle();
  void ResetIfNoAlarm();
  void InitNewScan();
  void StartScanThread();
  void StartSearchThread();
  void ListenAt(double mhz);
  // End handlers (sender: the ending thread) and stop routines (no sender).
  void OnScanThreadTerminate(platform::Thread* sender);
  void OnSearchThreadTerminate(platform::Thread* sender);
  void OnFFTThreadTerminate(platform::Thread* sender);

  // Results.
  void ShowResults();
  void KillResultPanels();
  void SelectResult(ResultPanel& panel);
  // The result panels now in the scroll box, top first.
  std::vector<ResultPanel*> ResultPanels() const;

  // Timers and the Start/Stop button.
  void OnStatusTimer();
  void OnCheckAlarmTimer();
  void OnUsbTimer();
  void OnStartButMouseDown();
  void OnStartButMouseUp();

  // Render hooks of the idle pass: the radar before the displays (while
  // FastDetectActive), the progress bars after them.
  void RenderRadar();
  void RenderBarGraphs();

  bool IsEntered() const { return !isHidden(); }

  // Components.
  QLabel* Image = nullptr;
  SearchButtonPanel* Panel1 = nullptr;
  std::unique_ptr<platform::Timer> CheckAlarmTimer;
  std::unique_ptr<platform::Timer> UsbTimer;
  std::unique_ptr<platform::Timer> StatusTimer;

  // Buffers and displays.
  std::shared_ptr<DigitalBuffer> PreviewBuffer;  // row 0: the segment just swept
  std::shared_ptr<DigitalBuffer> ResultBuffer;   // the scan's rows, renewed for every scan
  std::shared_ptr<DigitalBuffer> SoundBuffer;    // row 0 the recording, row 1 its spectrum
  std::shared_ptr<NormalBuffer> ListenSpectrum;
  std::shared_ptr<NormalBuffer> ListenFFT;
  std::unique_ptr<StdDisplay> MainDisplay;
  std::unique_ptr<StdDisplay> SoundDisplay;

  // Workers and what they fill.
  std::shared_ptr<FastDetectScanThread> ScanThread;
  std::shared_ptr<FastDetectSearchThread> SearchThread;
  std::shared_ptr<SweepFFTThread> ListenThread;
  std::shared_ptr<platform::Event> DoneEvent;
  std::shared_ptr<platform::Event> ListenDoneEvent;
  std::shared_ptr<FastDetectResult> Result;
  std::shared_ptr<DoubleMatrixBase> TransmitterMatrix;
  std::shared_ptr<DoubleMatrixBase> PairingMatrix;
  std::shared_ptr<DoubleMatrixBase> SenderMatrix;

  // Progress, radar and state.
  std::array<std::unique_ptr<BargarphLine>, 3> ProgressBars;
  std::array<QPointer<DisplayText>, 3> PhaseLabels;
  std::unique_ptr<FastDetectRadar> Radar;
  bool BarsShown = false;
  bool Alarm = false;
  bool Running = false;

  // Handed over by the Auto menu after the first Enter; not owned.
  QTreeWidget* ListView = nullptr;
  QScrollArea* ScrollBox = nullptr;
  // Starts the main window's one-shot resize timer (Enter).
  std::function<void()> StartResizeTimer;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateBuffers();
  void KillBuffers();
  // 300000 bins of 50 kHz over 0 to 15 GHz, levels 0 to 255.
  static std::shared_ptr<DigitalBuffer> NewScanBuffer();
  void CreateDisplays();
  void KillDisplays();
  // The speaker outputs on, the sound module's outputs and the volume of
  // the search tones; false at the first failed step.
  static bool PrepareSoundOutputs();
  // Stops every worker without touching the screen.
  void StopWorkers();
  void CreateRadarSprites();
  void KillRadarSprites();
  // The radar is no longer drawn (FastDetectActive := 0); its kept frames go.
  void HideRadar();
  // A fresh result object, matrices and result buffer (the workers keep
  // theirs while they live).
  void RenewResults();
  // The displays back on the scan's buffers: the main display on row 9 of
  // the result buffer over the idle window, the sound display on the
  // recorded spectrum, cleared.
  void ShowScanBuffers();
  void ShowPhaseLabels(bool shown);
  void ShowProgressBars();
  ResultPanel* AddResultPanel(QWidget& content, int& y, int sender, const char* kind, double mhz);
  double LevelAt(double mhz) const;
  bool SameSession(unsigned session) const { return session == session_; }

  std::shared_ptr<StdDisplayLink> mainDisplayLink_;
  unsigned session_ = 0;  // counts the stops and leaves
  bool leaving_ = false;
  // Lets end handlers that are still queued know the screen has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
