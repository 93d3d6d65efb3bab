// The fast-detect screen in the real main window: an instrument lost during
// the search ends the program through the end splash; a Stop that arrives
// while a result click waits out a worker runs after the click.
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "platform/core/critical_section.h"
#include "platform/core/event.h"
#include "platform/ui/image_button.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_base.h"
#include "src/search/fastdetect_result_panel.h"
#include "src/search/search_button_panel.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/splashoutunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/left_click.h"
#include "tests/support/pump_until.h"
#include "tests/support/queued_input.h"
#include "tests/support/show_watcher.h"

namespace guishell {
namespace {

TEST_F(MainWindowTest, AnInstrumentLostDuringTheFastDetectSearchEndsThroughTheEndSplash) {
  StartWindow();
  window_->MainBut[1]->Click();
  TFastDetectFrame& screen = *window_->AutoFrame->FastDetectFrame;
  ASSERT_TRUE(screen.isVisible());
  testsupport::LeftClick(*screen.Panel1);
  ASSERT_TRUE(screen.ScanThread);
  const std::shared_ptr<platform::Event> scanDone = screen.ScanThread->DoneEvent;
  ASSERT_EQ(scanDone->WaitFor(120000), platform::WaitResult::Signaled);
  {
    // The scan's end starts the search, which waits here for the lock
    // while the instrument goes.
    std::lock_guard held(*DeviceLock);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return screen.SearchThread != nullptr; }, 60000));
    simtest::Library().SetFault("unplugged", 1);
  }
  testsupport::ShowWatcher splash(*SplashOut);
  ASSERT_TRUE(RunMessageLoop(60000));
  EXPECT_FALSE(DeviceOk.load());
  EXPECT_TRUE(splash.shown);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(screen.SearchThread);
}

ResultPanel* PanelNear(TFastDetectFrame& screen, double mhz) {
  for (ResultPanel* panel : screen.ResultPanels())
    if (std::abs(panel->Frequency - mhz) < 0.2) return panel;
  return nullptr;
}

// The Stop that arrives while a result click waits for a listening worker
// that does not end runs once the click is done with its panel.
TEST_F(MainWindowTest, AStopQueuedWhileAResultClickWaitsForAStuckWorkerRunsAfterTheClick) {
  // The built-in scene, with the hidden bug at full strength: the search
  // ends in an alarm with its result panels.
  simtest::SimLibrary& sim = simtest::Library();
  sim.Reset();
  sim.SetInstant(1);
  ASSERT_EQ(sim.SetEepromFile((folder_.Path() + "eeprom.bin").c_str()), 1);
  sim.SetProbePosition(1);
  StartWindow();
  window_->MainBut[1]->Click();
  TFastDetectFrame& screen = *window_->AutoFrame->FastDetectFrame;
  testsupport::LeftClick(*screen.Panel1);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return screen.Alarm && !screen.ScanThread && !screen.SearchThread; },
                                     120000));
  ResultPanel* bug = PanelNear(screen, 433.92);
  ResultPanel* other = PanelNear(screen, 1400);
  ASSERT_NE(bug, nullptr);
  ASSERT_NE(other, nullptr);
  testsupport::LeftClick(*bug);
  ASSERT_TRUE(screen.ListenThread);
  const double otherMHz = other->Frequency;

  testsupport::QueueLeftClick(*screen.Panel1, QPoint(10, 10));
  {
    // The listening worker waits for the instrument held here, so its stop
    // times out; the time-out's log line lets messages run.
    std::lock_guard held(*DeviceLock);
    testsupport::LeftClick(*other);
  }
  EXPECT_FALSE(DeviceOk.load());
  EXPECT_TRUE(screen.Running);
  EXPECT_EQ(PanelNear(screen, 1400), other);
  EXPECT_DOUBLE_EQ(Tuning->CenterFrequency, otherMHz * 1e6);

  ASSERT_TRUE(testsupport::PumpUntil([] { return !testsupport::WindowSystemEventsQueued(); }, 60000));
  EXPECT_FALSE(screen.Running);
  EXPECT_TRUE(screen.ResultPanels().empty());
  EXPECT_TRUE(testsupport::PumpUntil([] { return WorkersUsingInstrument() == 0; }, 60000));
}

}  // namespace
}  // namespace guishell
