// Input during the two long service runs on the main thread, the self-check
// and the filter adjustment, given as the window system gives it: judged
// when it arrives, against the screen as the run shows it, and nothing of
// it acts after the run, however the run ends (finished, failed on an
// instrument call, asked to close). The window's close box still closes
// only after the run. Each test runs its screen several times in one
// window, with the input of several cases at once.
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ui/image_button.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/wheel_filter.h"
#include "src/display/display_text.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads_base.h"
#include "src/shell/analyzerframeunit.h"
#include "tests/gui_shell/service_screens_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"
#include "tests/support/queued_input.h"
#include "tests/support/show_watcher.h"

namespace guishell {
namespace {

// The EEPROM bytes one self-check run writes: the four corrections.
constexpr std::uint32_t kCalibrationBytes = 16;
// The filter slots one adjustment stores.
constexpr std::uint32_t kAdjustedSlots = 3;

// An instrument call of the run that hangs, then fails: the simulator holds
// its first read that times out until `whileHung` (on a thread of its own)
// has run, then lets it fail. The main thread is inside that call all the
// while, so the widgets `whileHung` looks at stand still.
class HungCall {
 public:
  explicit HungCall(std::function<void()> whileHung) {
    simtest::Library().SetFault("stall_timeouts", 1);
    thread_ = std::thread([this, whileHung = std::move(whileHung)] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (simtest::Library().State().stalled_calls == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (simtest::Library().State().stalled_calls > 0) {
        whileHung();
        hung_ = true;
      }
      simtest::Library().SetFault("stall_timeouts", 0);
    });
  }
  ~HungCall() { Hung(); }
  HungCall(const HungCall&) = delete;
  HungCall& operator=(const HungCall&) = delete;

  // Waits for the call to be let go; whether it hung.
  bool Hung() {
    if (thread_.joinable()) thread_.join();
    return hung_;
  }

 private:
  std::atomic<bool> hung_{false};
  std::thread thread_;
};

class LongRunInputTest : public ServiceScreensTest {
 protected:
  void TearDown() override {
    hung_.reset();
    ServiceScreensTest::TearDown();
  }
  // `queue` runs at the run's first turn of the message queue.
  static void AtTheRunsFirstTurn(std::function<void()> queue) { QTimer::singleShot(0, std::move(queue)); }
  // At the run's first turn, `fault` is switched on and the run's first
  // read that times out hangs while `whileHung` runs.
  void FailOnAHungCall(std::function<void()> fault, std::function<void()> whileHung) {
    AtTheRunsFirstTurn([this, fault = std::move(fault), whileHung = std::move(whileHung)] {
      fault();
      hung_ = std::make_unique<HungCall>(whileHung);
    });
  }
  // Once the run has returned: nothing it was given waits for after it.
  static void ExpectNothingLeftOver() { EXPECT_FALSE(testsupport::WindowSystemEventsQueued()); }
  // The close requested during the last run closes the window now.
  void ExpectClosedAfterTheRun() {
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !window_->isVisible(); }, 30000));
  }

  std::unique_ptr<HungCall> hung_;
};

// --- the self-check run ------------------------------------------------------

// Clicks that each would take the page from under the run or run it again.
void ClickTheSelfCheckWindow(TMainWin& window) {
  // Disabled for the run: it would open the Analyzer and free the sheet.
  testsupport::QueueLeftClick(*window.MainBut[0]);
  // Disabled: the settings menu's first button would leave the page.
  testsupport::QueueLeftClick(*window.SettingFrame->Button(1));
  // Hidden for the run: it would build a new sheet and run again.
  testsupport::QueueLeftClick(*window.SettingFrame->SelfCheckFrame->Panel1);
}

// The run ran into the sheet built for it, and the page still shows it.
void ExpectThePageShowsItsRun(TMainWin& window, const SelfCheckSheet* sheet, const char* result) {
  TSelfCheckFrame& page = *window.SettingFrame->SelfCheckFrame;
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(page.Sheet(), sheet);
  EXPECT_EQ(page.Sheet()->LabelText("a0"), result);
  EXPECT_TRUE(page.isVisible());
  EXPECT_TRUE(window.SettingFrame->isVisible());
  EXPECT_FALSE(window.AnalyzerFrame->isVisible());
  EXPECT_TRUE(window.ActionPanel.Panel->isEnabled());
  EXPECT_TRUE(page.Panel1->isVisible());
}

TEST_F(LongRunInputTest, TheSelfCheckTakesInputOnlyAsThePageShowsTheRun) {
  StartWindow();
  TSelfCheckFrame& page = OpenSelfCheck();
  {
    SCOPED_TRACE("clicked while the instrument call that fails the run hangs");
    page.OnStartButMouseDown();
    const QPointer<SelfCheckSheet> sheet = page.Sheet();
    // The supply currents' readings of channel 2 get no answer, in real
    // time: the read hangs, then times out after its second.
    FailOnAHungCall(
        [] {
          simtest::Library().SetInstant(0);
          simtest::Library().SetFault("mute_channel", 2);
        },
        [this] { ClickTheSelfCheckWindow(*window_); });
    page.OnStartButMouseUp();
    EXPECT_TRUE(hung_->Hung());
    ExpectNothingLeftOver();
    EXPECT_EQ(page.LastRun(), TSelfCheckFrame::RunResult::Failed);
    ExpectThePageShowsItsRun(*window_, sheet, "Selbsttest abgebrochen");
    QCoreApplication::processEvents();
    ExpectThePageShowsItsRun(*window_, sheet, "Selbsttest abgebrochen");
  }
  simtest::Library().SetFault("mute_channel", -1);
  simtest::Library().SetInstant(1);
  {
    SCOPED_TRACE("clicked and closed during a run that goes well");
    const std::uint32_t eepromBefore = simtest::Library().State().eeprom_writes;
    page.OnStartButMouseDown();
    const QPointer<SelfCheckSheet> sheet = page.Sheet();
    AtTheRunsFirstTurn([this] {
      ClickTheSelfCheckWindow(*window_);
      testsupport::QueueClose(*window_);
    });
    page.OnStartButMouseUp();
    ExpectNothingLeftOver();
    EXPECT_EQ(page.LastRun(), TSelfCheckFrame::RunResult::Complete);
    EXPECT_EQ(simtest::Library().State().eeprom_writes - eepromBefore, kCalibrationBytes);
    ExpectThePageShowsItsRun(*window_, sheet, "Selbsttest komplett");
    ExpectClosedAfterTheRun();
  }
}

// --- the filter adjustment ---------------------------------------------------

QPushButton& TestButton(TMainWin& window, const char* caption) {
  for (QPushButton* button : window.TestFrame->Buttons)
    if (button->text() == caption) return *button;
  ADD_FAILURE() << "no button " << caption;
  return *window.TestFrame->Buttons[0];
}

void ClickTestButton(TMainWin& window, const char* caption) { testsupport::QueueLeftClick(TestButton(window, caption)); }

// Clicks that each would start a second adjustment, a test beside it, or
// leave the screen under it.
void ClickTheTestScreen(TMainWin& window) {
  // Refused while it runs: no second adjustment, now or after it.
  ClickTestButton(window, "Auto Adjust Filter");
  ClickTestButton(window, "Auto Adjust Filter");
  // Refused: no test beside the adjustment.
  ClickTestButton(window, "AD  Displays");
  // Taken by nothing: the screen is not left under the adjustment.
  testsupport::QueueLeftClick(*window.MainBut[0]);
}

// The screen still shows the adjustment's test, and nothing else runs.
void ExpectTheScreenShowsTheAdjustment(TMainWin& window) {
  TTestFrame& frame = *window.TestFrame;
  EXPECT_EQ(MeasureState, 4);
  EXPECT_TRUE(frame.isVisible());
  EXPECT_FALSE(frame.ADThread);
  EXPECT_EQ(WorkersUsingInstrument(), 0);
  EXPECT_FALSE(window.AnalyzerFrame->isVisible());
}

TEST_F(LongRunInputTest, TheFilterAdjustmentTakesInputOnlyAsTheScreenShowsIt) {
  StartWindow();
  // Tall enough for the log list's button, at the screen's foot.
  window_->resize(1200, 900);
  OpenTestFrame();
  TTestFrame& frame = *window_->TestFrame;
  QListWidget& log = *frame.LogListBox;
  log.hide();
  {
    SCOPED_TRACE("clicked during an adjustment");
    testsupport::ShowWatcher shown(log, [&frame] { return frame.Busy(); });
    const std::uint32_t slotsBefore = simtest::Library().State().slot_writes;
    AtTheRunsFirstTurn([this] {
      ClickTheTestScreen(*window_);
      // Acts at once.
      ClickTestButton(*window_, "Show / Hide LogList");
    });
    frame.OnAutoAdjustFilterButClick();
    ExpectNothingLeftOver();
    QCoreApplication::processEvents();
    EXPECT_TRUE(DeviceOk);
    EXPECT_EQ(simtest::Library().State().slot_writes - slotsBefore, kAdjustedSlots);
    EXPECT_TRUE(shown.shown);
    ExpectTheScreenShowsTheAdjustment(*window_);
  }
  {
    SCOPED_TRACE("the wheel turned over the log list and the display during an adjustment");
    ASSERT_TRUE(log.isVisible());
    for (int k = 0; k < 200; ++k) log.addItem(QString("Zeile %1").arg(k));
    log.scrollToBottom();
    const int bottom = log.verticalScrollBar()->value();
    ASSERT_GT(bottom, 0);
    int notches = 0;
    platform::ApplicationWheelFilter wheel([&](int) { ++notches; });
    AtTheRunsFirstTurn([&] {
      testsupport::QueueWheel(*log.viewport());
      testsupport::QueueWheel(*DisplayForm);
    });
    frame.OnAutoAdjustFilterButClick();
    ExpectNothingLeftOver();
    EXPECT_LT(log.verticalScrollBar()->value(), bottom);
    EXPECT_EQ(notches, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(notches, 1);
    ExpectTheScreenShowsTheAdjustment(*window_);
  }
  {
    SCOPED_TRACE("clicked and closed while the instrument call that fails the adjustment hangs");
    const std::uint32_t slotsBefore = simtest::Library().State().slot_writes;
    // The sweep's reply does not come.
    FailOnAHungCall([] { simtest::Library().SetFault("parin_timeout", 1); },
                    [this] {
                      ClickTheTestScreen(*window_);
                      testsupport::QueueClose(*window_);
                    });
    frame.OnAutoAdjustFilterButClick();
    EXPECT_TRUE(hung_->Hung());
    simtest::Library().SetFault("parin_timeout", 0);
    ExpectNothingLeftOver();
    EXPECT_FALSE(DeviceOk);
    EXPECT_EQ(simtest::Library().State().slot_writes, slotsBefore);
    ExpectTheScreenShowsTheAdjustment(*window_);
    ExpectClosedAfterTheRun();
  }
}

}  // namespace
}  // namespace guishell
