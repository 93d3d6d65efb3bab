// The fast-detect screen in the real main window: an instrument lost during
// the search ends the program through the end splash.
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/critical_section.h"
#include "platform/core/event.h"
#include "platform/ui/image_button.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "src/search/search_button_panel.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/splashoutunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/left_click.h"
#include "tests/support/pump_until.h"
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

}  // namespace
}  // namespace guishell
