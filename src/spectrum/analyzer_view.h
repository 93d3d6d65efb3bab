#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/services/log.h"
#include "src/spectrum/analyzer_view_levels.h"
#include "src/spectrum/uanalyzerframeunit_controls.h"

class IOThreadBase;
class NormalBuffer;
class QLabel;
class StdDisplay;
class Sweep10MhzThread;
class SweepWideThread;
class TIntensitySettingsFrame;
class TTestSoundFrame;
struct DisplayRectangle;
namespace platform {
class Event;
class Thread;
}  // namespace platform

// What the analyzer views borrow from the main window besides their
// buffers: the lent control frames, the band overlay and the resize timer.
struct AnalyzerHost {
  QWidget* MainWindow = nullptr;  // owner and parent of the spectrum view's video panel
  QWidget* BandPanel = nullptr;   // the band overlay's panel
  QLabel* BandImage = nullptr;    // and its picture
  std::function<void()> StartResizeTimer;
  AnalyzerControls* Controls = nullptr;                   // required
  TTestSoundFrame* TestSound = nullptr;                   // lent to the audio view
  TIntensitySettingsFrame* IntensitySettings = nullptr;  // lent to the intensity view
};

// What sets one analyzer view apart in the design they share; the defaults
// are the spectrum view's.
struct AnalyzerViewLook {
  const char* Name = "";                // the class, as error texts name it
  const char* NarrowTitle = "Spectrum";  // the narrow display's title, also before "    Span: "
  const char* WideTitle = "Overview";
  std::uint8_t NarrowStyle = 2;  // the displays' styles once their worker starts
  std::uint8_t WideStyle = 3;
  int SearchedRow = 0;  // the row of a digital buffer that the peak searches take
  bool WideProgressShown = true;   // the overview shows the segment being swept
  bool StartsResizeTimer = true;   // Enter lays the display form out again
  bool ParksVolumeOnLeave = true;  // Leave turns the lent volume to 0
  bool PausesWideWhilePressed = false;
};

// The design the six analyzer views share. Narrow mode (span up to 10 MHz):
// the receiver is tuned to the centre and a 10 MHz worker sweeps the IF
// window in 1000 points, of which the narrow display shows the part the span
// covers. Wide mode: a wide worker sweeps start to stop into 50 kHz bins
// over 0 to 15 GHz, of which the wide display shows those between start and
// stop. The frequency frame's change switches the modes when the span
// crosses 10 MHz; a drag moves the centre, the wheel steps the span, a
// right click centres on the nearest peak, the up/down frame jumps to the
// next peak. Each view adds its workers, buffers, further displays and
// extra controls through the hooks below. Main thread only.
//
// Rules every view keeps through this class: a worker hears of new values
// only through its request gate, values first and the flag last; no
// instrument work starts while DeviceOk is clear; a view left while one of
// its steps lets messages run starts nothing afterwards.
class AnalyzerView : public QFrame {
 public:
  static constexpr double kModeSwitchSpanMHz = 10.0;
  static constexpr int kNarrowPoints = ViewLevels::kNarrowPoints;
  static constexpr int kDragPoints = ViewLevels::kDragPoints;
  static constexpr int kOverviewBins = ViewLevels::kOverviewBins;
  static constexpr double kIfCenterHz = 2.73e7;
  static constexpr double kSymbolSeconds = 1.0;
  enum Symbol { kNarrowEntered, kWideEntered, kCentred, kMovedUp, kMovedDown, kPeakAbove, kPeakBelow };

  AnalyzerView(QWidget* owner, const AnalyzerHost& host, const AnalyzerViewLook& look);
  // Stops the workers and gives back what it borrowed. Members of the
  // derived views are gone by then: the workers keep alive what they write.
  ~AnalyzerView() override;
  // The main window builds the band panel and the lent frames after its
  // menus: it completes the host before a view is first entered.
  void SetHost(const AnalyzerHost& host) { host_ = host; }

  void UpdateSkin();
  void Enter();
  void Leave();
  void UpdateFromIni();
  void OnRenderWinMouseDown(int button, int shift, int x, int y);
  void OnRenderWinMouseUp(int button, int shift, int x, int y);
  void OnRenderWinMouseMove(int shift, int x, int y);
  void OnWheel(int delta);
  virtual void OnResize();

  // The lent frames' callbacks.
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

  bool IsEntered() const { return !isHidden(); }
  bool NarrowRunning() const { return NarrowThread != nullptr; }
  bool WideRunning() const { return WideThread != nullptr; }
  const AnalyzerViewLook& Look() const { return look_; }
  // The narrow, drag and wide levels (copies of rows are taken under
  // LevelsLock).
  const ViewLevels& Levels() const { return *levels_; }
  // The view's displays in the order they join the display list.
  std::vector<StdDisplay*> AllDisplays() const;

  QLabel* Image = nullptr;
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

 protected:
  // --- set-up by the derived constructors ---
  // Takes the view's level buffers.
  void SetLevels(std::unique_ptr<ViewLevels> levels);
  // The overview and spectrum displays (titles from the look) over one
  // rectangle (left, top, right, bottom), 10 x 8 grid, centre marker on,
  // their symbols at (symbolX, symbolY).
  void CreateModeDisplays(const DisplayRectangle& place, int symbolX, int symbolY);
  // A further display on the rectangle, owned by the view; `showsTexts`:
  // Enter shows its axis texts.
  StdDisplay* AddDisplay(const char* title, const DisplayRectangle& place, bool showsTexts);
  // A display that shows the same point window as the narrow or the wide
  // display.
  void FollowNarrowWindow(StdDisplay* display) { narrowFollowers_.push_back(display); }
  void FollowWideWindow(StdDisplay* display) { wideFollowers_.push_back(display); }

  // --- hooks ---
  // The worker of each mode, created suspended with the view's own buffers
  // handed over; the view adds the done event, end handler and sweep values.
  virtual std::shared_ptr<Sweep10MhzThread> MakeNarrowWorker() = 0;
  virtual std::shared_ptr<SweepWideThread> MakeWideWorker() = 0;
  // The narrow start's IF filter after filter 3; false when it failed.
  virtual bool SelectNarrowFilter() { return true; }
  // Display set-up of a mode about to start, after the mode's own display.
  virtual void NarrowStarting() {}
  virtual void WideStarting() {}
  // After the narrow worker was resumed, and after it was stopped or ended.
  virtual void NarrowStarted() {}
  virtual void NarrowStopped() {}
  // Enter: the lent frames were taken. Leave: the workers have stopped and
  // the frames are about to go back; the view is hidden and the window
  // written to Tuning.
  virtual void FramesBorrowed() {}
  virtual void GivingBackFrames() {}
  virtual void Left() {}
  // The frequency window changed (the last step of UpdateFreqSpan).
  virtual void WindowChanged() {}
  // A narrow-mode jump to the peak at `point`, after the frame took the new
  // centre: the peak lies `pastCentre` points above it (0 unless the window
  // met the range's edge). Not called when the centre stayed.
  virtual void NarrowPeakJump(int /*point*/, int /*pastCentre*/) {}

  // --- for the views ---
  const AnalyzerHost& Host() const { return host_; }
  AnalyzerControls& Controls() const { return *host_.Controls; }
  // "<Name>::<operation>" for error texts.
  std::string Where(const char* operation) const;
  // Runs `body` under the fatal-error guard named after the operation.
  template <typename Body>
  decltype(auto) Guarded(const char* operation, Body&& body);
  // The narrow window's first and last point for the current span.
  struct Window {
    int first = 0, last = 0;
  };
  Window NarrowWindow() const;
  // Frequencies that reach the instrument stay within 0 .. MaxFrequency.
  double ClampMHz(double mhz) const;
  // For a derived view's destructor: a lent frame still parented into the
  // view goes back to its owner instead of going with the view.
  void ReturnLentFrame(QWidget* frame);
  // Stops the running worker, runs `whileStopped` and starts the worker of
  // the same mode again (a changed setting). Nothing without a worker.
  void RestartRunningWorker(const std::function<void()>& whileStopped);
  // Writes a request while the worker's request gate is closed.
  static void HandOver(platform::Thread& thread, const std::function<void()>& write);
  // The display of the running mode; null while no worker runs.
  StdDisplay* RunningDisplay() const;
  void ShowSymbol(StdDisplay* display, Symbol symbol);
  // A jump to a peak: the frame takes `peakMHz` as centre as far as the
  // range allows (CenterAt). Only when the centre moved, a narrow jump
  // (`narrowPoint` >= 0, the peak's point) reaches NarrowPeakJump and
  // `symbol` shows. True when it moved.
  bool JumpToPeak(float peakMHz, Symbol symbol, int narrowPoint = -1);

  void resizeEvent(QResizeEvent* event) override;

 private:
  struct ExtraDisplay {
    std::unique_ptr<StdDisplay> display;
    bool showsTexts;
  };

  std::unique_ptr<StdDisplay> MakeDisplay(const char* title, const DisplayRectangle& place) const;
  void ShowMode(bool narrow);
  void RedrawBandBar();
  bool SameSession(unsigned session) const { return session == session_; }
  // Hands the worker its done event (reset) and the view's end handler.
  void HandEnd(IOThreadBase& thread, const std::shared_ptr<platform::Event>& done,
               std::function<void(platform::Thread&)> handler);
  bool PrepareNarrow();
  void SetNarrowWindow(const Window& window);
  void SetWideWindow(int first, int last);
  // Ends a narrow drag: applied, the frame takes the dragged centre and the
  // sweep is updated; unapplied, only the display returns to the narrow
  // levels (the caller updates or stops the sweep).
  void EndNarrowDrag(bool apply);
  void StartNarrowDrag();
  void MoveNarrowDrag(int d);
  void MoveWideDrag(int d);
  // The wide worker's pause while the left button is held.
  void PauseWide(bool paused);
  // A copy of the searched row of the overview, the bins outside the shown
  // window repeating its edge levels.
  std::unique_ptr<NormalBuffer> ShownOverview() const;
  void RequestDds5(double hz);

  AnalyzerHost host_;
  const AnalyzerViewLook look_;
  std::unique_ptr<ViewLevels> levels_;
  std::vector<ExtraDisplay> extraDisplays_;
  std::vector<StdDisplay*> narrowFollowers_;
  std::vector<StdDisplay*> wideFollowers_;
  unsigned session_ = 0;  // counts the Leaves
  bool narrowDragging_ = false;
  // Lets end handlers that are still queued know the view has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A view whose three level buffers are of one kind (NormalBuffer or
// DigitalBuffer), under the names the views give them.
template <class Buffer>
class LevelsView : public AnalyzerView {
 public:
  LevelsView(QWidget* owner, const AnalyzerHost& host, const AnalyzerViewLook& look)
      : AnalyzerView(owner, host, look) {
    auto levels = std::make_unique<ViewLevelsOf<Buffer>>();
    NarrowBuffer = levels->Narrow;
    DragBuffer = levels->Drag;
    OverviewBuffer = levels->Wide;
    SetLevels(std::move(levels));
  }

  // Shared with the workers, which keep them alive while they write.
  std::shared_ptr<Buffer> NarrowBuffer;
  std::shared_ptr<Buffer> DragBuffer;
  std::shared_ptr<Buffer> OverviewBuffer;
};

template <typename Body>
decltype(auto) AnalyzerView::Guarded(const char* operation, Body&& body) {
  return GuardFatal(Where(operation).c_str(), std::forward<Body>(body));
}
