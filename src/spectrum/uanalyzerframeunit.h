#pragma once

#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/spectrum/uanalyzerframeunit_controls.h"

class IOThreadBase;
class NormalBuffer;
class QLabel;
class StdDisplay;
class Sweep10MhzThread;
class SweepWideThread;
class TCap;
namespace spectrum {
class FrameButtonPanel;
}  // namespace spectrum
namespace platform {
class Event;
class Thread;
}  // namespace platform

// What the spectrum view borrows from the main window besides the shared
// control frames.
struct AnalyzerHost {
  QWidget* MainWindow = nullptr;  // owner and parent of the video panel
  QWidget* BandPanel = nullptr;   // the band overlay's panel
  QLabel* BandImage = nullptr;    // and its picture
  std::function<void()> StartResizeTimer;
  AnalyzerControls* Controls = nullptr;  // required
};

// The spectrum view: a 10 MHz window of 1000 points (narrow mode, span up
// to 10 MHz) or an overview of 50 kHz bins over 0 to 15 GHz (wide mode),
// each filled by its own worker thread. Main thread only.
class TUAnalyzerFrame : public QFrame {
 public:
  static constexpr double kModeSwitchSpanMHz = 10.0;
  static constexpr int kNarrowPoints = 1000;
  static constexpr int kDragPoints = 3000;
  static constexpr int kOverviewBins = 300000;
  static constexpr double kIfCenterHz = 2.73e7;
  static constexpr double kSymbolSeconds = 1.0;
  enum Symbol { kNarrowEntered, kWideEntered, kCentred, kMovedUp, kMovedDown, kPeakAbove, kPeakBelow };

  TUAnalyzerFrame(QWidget* owner, const AnalyzerHost& host);
  ~TUAnalyzerFrame() override;
  // The main window builds the band panel and the lent frames after its
  // menus: it completes the host before the view is first entered.
  void SetHost(const AnalyzerHost& host) { host_ = host; }

  void UpdateSkin();
  void Enter();
  void Leave();
  void UpdateFromIni();
  void OnRenderWinMouseDown(int button, int shift, int x, int y);
  void OnRenderWinMouseUp(int button, int shift, int x, int y);
  void OnRenderWinMouseMove(int shift, int x, int y);
  void OnWheel(int delta);
  void OnResize();

  // The frames' callbacks.
  void UpdateFreqSpan();
  void SearchUpDown(int up);
  void UpdateVolume(std::uint8_t volume);

  // Start, stop and hand-over of the two workers.
  bool StartAThread();
  bool StartWThread();
  void OnAThreadTerminate(platform::Thread* sender);
  void OnWThreadTerminate(platform::Thread* sender);
  void UpdateNarrowSweep();
  void UpdateWideSweep();
  void AutoCenter();

  // The band overlay on the display form.
  void ShowBandOverlay();
  void HideBandOverlay();
  void PlaceBandOverlay(StdDisplay* display);

  // The camera preview's buttons.
  void OnVideoButMouseDown();
  void OnVideoButMouseUp();
  void OnVideoSrcButMouseDown();
  void OnVideoSrcButMouseUp();

  bool IsEntered() const { return !isHidden(); }
  bool NarrowRunning() const { return NarrowThread != nullptr; }
  bool WideRunning() const { return WideThread != nullptr; }

  QLabel* Image = nullptr;
  spectrum::FrameButtonPanel* Panel1 = nullptr;
  spectrum::FrameButtonPanel* Panel2 = nullptr;

  std::shared_ptr<NormalBuffer> NarrowBuffer;
  std::unique_ptr<NormalBuffer> DragBuffer;
  std::shared_ptr<NormalBuffer> OverviewBuffer;
  std::unique_ptr<StdDisplay> OverviewDisplay;
  std::unique_ptr<StdDisplay> SpectrumDisplay;
  std::shared_ptr<Sweep10MhzThread> NarrowThread;
  std::shared_ptr<SweepWideThread> WideThread;
  std::shared_ptr<platform::Event> NarrowDone;
  std::shared_ptr<platform::Event> WideDone;
  int DragStartX = 0;
  double DragStartCenterHz = 0;
  double LastSpan = 0;
  double DragCenterHz = 0;
  QPointer<QFrame> VideoPanel;
  QLabel* VideoImage = nullptr;
  QPointer<QWidget> VideoHost;
  std::unique_ptr<TCap> Capture;
  std::function<void(const std::string& text, int milliseconds)> OnInfo;
  std::function<void()> OnInfoClear;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateBuffers();
  void KillBuffers();
  void CreateDisplays();
  void KillDisplays();
  void CreateVideoObjects();
  void KillVideoObjects();

  // The display of the running mode; null while no worker runs.
  StdDisplay* RunningDisplay() const;
  void ShowSymbol(StdDisplay* display, Symbol symbol);
  void ShowMode(bool narrow);
  void RedrawBandBar();
  // The narrow window's points for the current span.
  struct Window {
    int first = 0, last = 0;
  };
  Window NarrowWindow() const;
  // Frequencies that reach the instrument stay within 0 .. MaxFrequency.
  double ClampMHz(double mhz) const;
  // True while the Enter (or mode switch) that began in `session` is
  // still valid: the view was not left meanwhile.
  bool SameSession(unsigned session) const { return session == session_; }
  // Ends a narrow drag: applied, the frame takes the dragged centre and the
  // sweep is updated; unapplied, only the display returns to the narrow
  // levels (the caller updates or stops the sweep).
  void EndNarrowDrag(bool apply);
  void StartNarrowDrag();
  void MoveNarrowDrag(int d);
  void MoveWideDrag(int d);
  // A copy of the overview for the peak searches, the bins outside the
  // shown window repeating its edge levels.
  std::unique_ptr<NormalBuffer> ShownOverview() const;
  // Hands the worker its done event (reset) and the view's end handler.
  void HandEnd(IOThreadBase& thread, const std::shared_ptr<platform::Event>& done,
               std::function<void(platform::Thread&)> handler);
  // The drag's DDS 5 request to the narrow worker.
  void RequestDds5(double hz);

  AnalyzerHost host_;
  unsigned session_ = 0;       // counts the Leaves
  bool narrowDragging_ = false;
  // Lets end handlers that are still queued know the view has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
