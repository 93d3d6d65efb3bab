// Input during the two long service runs on the main thread, the self-check
// and the filter adjustment, given as the window system gives it: judged
// when it arrives, against the screen as the run shows it, and nothing of
// it acts after the run. The window's close box still closes only after
// the run.
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

#include "platform/ui/image_button.h"
#include "platform/ui/panel_button.h"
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

// Input queued as the window system queues it, once the run has begun.
struct RunInput {
  const char* name;
  std::function<void(TMainWin&)> queue;
  bool closes = false;
};

void PrintTo(const RunInput& input, std::ostream* out) { *out << input.name; }

std::string TestName(const testing::TestParamInfo<RunInput>& info) { return info.param.name; }

QPushButton& TestButton(TMainWin& window, const char* caption) {
  for (QPushButton* button : window.TestFrame->Buttons)
    if (button->text() == caption) return *button;
  ADD_FAILURE() << "no button " << caption;
  return *window.TestFrame->Buttons[0];
}

void ClickTestButton(TMainWin& window, const char* caption) { testsupport::QueueLeftClick(TestButton(window, caption)); }

class LongRunInputTest : public ServiceScreensTest, public testing::WithParamInterface<RunInput> {
 protected:
  // The case's input, queued at the run's first turn of the message queue.
  void QueueDuringTheRun() {
    QTimer::singleShot(0, [this] { GetParam().queue(*window_); });
  }
  // Once the run has returned: nothing it was given waits for after it, and
  // what the queue still holds (work the run's end posted) has run.
  void ExpectNothingLeftOver() {
    EXPECT_FALSE(testsupport::WindowSystemEventsQueued());
    QCoreApplication::processEvents();
  }
  // A case that closed the window: it closes now that the run is over.
  void ExpectClosedAfterTheRun() {
    if (GetParam().closes) {
      EXPECT_TRUE(testsupport::PumpUntil([&] { return !window_->isVisible(); }, 30000));
    }
  }
};

// --- the self-check run ------------------------------------------------------

using SelfCheckInputTest = LongRunInputTest;

// Whatever was clicked during the run, it ran once into the sheet built for
// it, and the page is still shown with that sheet.
TEST_P(SelfCheckInputTest, ActsOnlyAsThePageShowsTheRun) {
  StartWindow();
  TSelfCheckFrame& page = OpenSelfCheck();
  const std::uint32_t eepromBefore = simtest::Library().State().eeprom_writes;
  page.OnStartButMouseDown();
  const QPointer<SelfCheckSheet> sheet = page.Sheet();
  ASSERT_NE(sheet, nullptr);
  QueueDuringTheRun();
  page.OnStartButMouseUp();
  EXPECT_TRUE(window_->isVisible());
  ExpectNothingLeftOver();

  EXPECT_EQ(page.LastRun(), TSelfCheckFrame::RunResult::Complete);
  EXPECT_EQ(simtest::Library().State().eeprom_writes - eepromBefore, kCalibrationBytes);
  if (!GetParam().closes) {
    ASSERT_EQ(page.Sheet(), sheet.data());
    EXPECT_EQ(sheet->LabelText("a0"), "Selbsttest komplett");
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(window_->SettingFrame->isVisible());
    EXPECT_FALSE(window_->AnalyzerFrame->isVisible());
    EXPECT_TRUE(window_->ActionPanel.Panel->isEnabled());
    EXPECT_TRUE(page.Panel1->isVisible());
  }
  ExpectClosedAfterTheRun();
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SelfCheckInputTest,
    testing::Values(
        // Disabled for the run: it would open the Analyzer and free the sheet.
        RunInput{"FirstMainButton", [](TMainWin& w) { testsupport::QueueLeftClick(*w.MainBut[0]); }},
        // Disabled: the settings menu's first button would leave the page.
        RunInput{"SideBarButton", [](TMainWin& w) { testsupport::QueueLeftClick(*w.SettingFrame->Button(1)); }},
        // Hidden for the run: it would build a new sheet and run again.
        RunInput{"WhereStartWas",
                 [](TMainWin& w) { testsupport::QueueLeftClick(*w.SettingFrame->SelfCheckFrame->Panel1); }},
        // The close box: the window closes after the run, never under it.
        RunInput{"CloseBox", [](TMainWin& w) { testsupport::QueueClose(w); }, true}),
    TestName);

// --- the filter adjustment ---------------------------------------------------

using FilterAdjustmentInputTest = LongRunInputTest;

// Whatever was clicked during it, the adjustment ran once and stored its
// slots once, and the screen still shows it; the log list's button alone
// acted, at once.
TEST_P(FilterAdjustmentInputTest, ActsOnlyAsTheScreenShowsTheAdjustment) {
  StartWindow();
  // Tall enough for the log list's button, at the screen's foot.
  window_->resize(1200, 900);
  OpenTestFrame();
  TTestFrame& frame = *window_->TestFrame;
  ASSERT_NE(frame.LogListBox, nullptr);
  frame.LogListBox->hide();
  // Whether the log list was shown while the adjustment still ran.
  testsupport::ShowWatcher log(*frame.LogListBox, [&frame] { return frame.Busy(); });
  const std::uint32_t slotsBefore = simtest::Library().State().slot_writes;
  QueueDuringTheRun();
  frame.OnAutoAdjustFilterButClick();
  EXPECT_TRUE(window_->isVisible());
  ExpectNothingLeftOver();

  EXPECT_TRUE(DeviceOk);
  EXPECT_EQ(simtest::Library().State().slot_writes - slotsBefore, kAdjustedSlots);
  EXPECT_EQ(log.shown, std::string(GetParam().name) == "LogList");
  if (!GetParam().closes) {
    EXPECT_EQ(MeasureState, 4);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(frame.ADThread);
    EXPECT_EQ(WorkersUsingInstrument(), 0);
    EXPECT_FALSE(window_->AnalyzerFrame->isVisible());
  }
  ExpectClosedAfterTheRun();
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, FilterAdjustmentInputTest,
    testing::Values(
        // Refused while it runs: no second adjustment, now or after it.
        RunInput{"AutoAdjustTwice",
                 [](TMainWin& w) {
                   ClickTestButton(w, "Auto Adjust Filter");
                   ClickTestButton(w, "Auto Adjust Filter");
                 }},
        // Refused: no test beside the adjustment.
        RunInput{"ADDisplays", [](TMainWin& w) { ClickTestButton(w, "AD  Displays"); }},
        // Taken by nothing: the screen is not left under the adjustment.
        RunInput{"FirstMainButton", [](TMainWin& w) { testsupport::QueueLeftClick(*w.MainBut[0]); }},
        // Acts at once.
        RunInput{"LogList", [](TMainWin& w) { ClickTestButton(w, "Show / Hide LogList"); }},
        RunInput{"CloseBox", [](TMainWin& w) { testsupport::QueueClose(w); }, true}),
    TestName);

}  // namespace
}  // namespace guishell
