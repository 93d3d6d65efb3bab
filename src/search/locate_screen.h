#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/instrument/threads_base.h"
#include "src/search/search_button_panel.h"

class DigitalBuffer;
class QLabel;
class StdDisplay;

// What the four locating screens (sonar, VLF sonar, analog and digital
// field strength) share: the skin's background picture, the resize, one
// worker at a time with the screen's done event, the level buffers over the
// nominal 400 to 420 MHz range and the curve displays on the left of the
// display form.
class TLocateScreen : public QFrame {
 public:
  // `name` is the frame's object name, `className` the name its failure
  // texts carry.
  TLocateScreen(QWidget* owner, const char* name, const char* className);
  ~TLocateScreen() override;

  void UpdateSkin();
  void OnResize();
  bool IsEntered() const { return !isHidden(); }

  QLabel* Image = nullptr;
  // Starts the main window's one-shot resize timer (Enter).
  std::function<void()> StartResizeTimer;

  // The curves of the locating displays: row 0 in red, width 3; with
  // tracking also the threshold (row 8), the smoothed curve (row 9), the
  // marks (row 7) and the run middles (row 6, as bars).
  static void SetLocateCurves(StdDisplay& display, bool tracking);

  // The switches' caption colour (the system's scroll-bar colour) and the
  // colour it blinks to while a switch is on.
  static constexpr unsigned kCaptionColor = 0x80000000;
  static constexpr unsigned kBlinkColor = 0x0000FF;
  static constexpr int kSwitchFontPixels = 21;  // Verdana 16 pt, bold
  // A switch panel on the screen at (20, top), 330 x height.
  template <typename Panel = SearchButtonPanel>
  Panel* MakeSwitch(const char* name, const char* caption, int top, int height) {
    auto* panel = new Panel(this, caption, kSwitchFontPixels, CaptionRgb());
    panel->setFont(SwitchFont());
    panel->setObjectName(name);
    panel->setGeometry(20, top, 330, height);
    return panel;
  }
  // One blink step of a switch caption: odd counts red, even the caption colour.
  static void Blink(SearchButtonPanel& panel, std::uint32_t& counter);
  static int CaptionRgb();
  static QFont SwitchFont();

 protected:
  // Where a display sits in the 1024 x 768 space and what it shows.
  struct DisplayPlan {
    int left, top, right, bottom;
    const char* title;
    DigitalBuffer* rows;
    unsigned row;
    int lastIndex;
  };
  // A display on the drawing base: 10 x 8 grid divisions, the title, the
  // row of the buffer, axis texts from the buffer's range, extended lines,
  // the symbols at (80, 130) and the points 0 to lastIndex.
  static std::unique_ptr<StdDisplay> MakeDisplay(const DisplayPlan& plan);
  // A level buffer of `points` over the nominal range, levels 0 to 255.
  static std::shared_ptr<DigitalBuffer> MakeLevelBuffer(int points);

  // Hands `worker` the done event (reset) and an end handler that runs
  // `ended` with the ending worker while the screen lives.
  void HandOver(IOThreadBase& worker, std::function<void(platform::Thread&)> ended);

  enum class WorkerEnd { Stale, Ended, NotRunning, Stopped };
  // The end handler's part (`sender`: the worker that ended by itself;
  // DeviceOk cleared when it failed) and the screen's stop (no sender: the
  // worker is stopped and waited for). Either way the screen forgets the
  // worker. An end queued from a worker the screen has let go is Stale.
  template <typename Worker>
  static WorkerEnd EndOrStop(std::shared_ptr<Worker>& worker, platform::Thread* sender) {
    if (sender != nullptr) {
      if (sender != worker.get()) return WorkerEnd::Stale;
      HandleWorkerEnd(*sender);
      worker.reset();
      return WorkerEnd::Ended;
    }
    if (!worker) return WorkerEnd::NotRunning;
    std::shared_ptr<IOThreadBase> stopping = std::move(worker);
    StopWorkerThread(stopping);
    return WorkerEnd::Stopped;
  }

  // The display whose texts follow the frame's size.
  StdDisplay* TextDisplay = nullptr;
  std::shared_ptr<platform::Event> DoneEvent;

  void resizeEvent(QResizeEvent* event) override;
  // What else follows the display form's size (after the texts).
  virtual void PlaceOnForm() {}

 private:
  std::string resizeWhere_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
