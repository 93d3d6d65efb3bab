// The service screens in the main window: the self-check page behind the
// settings menu's second button, the service test screen behind its hidden
// key, the link-up's restart of a running test and the wheel's zoom.
#include <QLineEdit>

#include <memory>

#include "platform/ui/image_button.h"
#include "platform/ui/panel_button.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_base.h"
#include "src/service/selfcheckframeunit.h"
#include "src/service/sweepaframeunit.h"
#include "src/service/testframeunit.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/settingframeunit.h"
#include "tests/gui_shell/service_screens_fixture.h"
#include "tests/support/pump_until.h"

namespace guishell {
namespace {

TEST_F(ServiceScreensTest, SelfCheckPageRunsFromTheSettingsMenu) {
  StartWindow();
  TSelfCheckFrame& page = OpenSelfCheck();
  EXPECT_TRUE(page.isVisible());
  EXPECT_TRUE(page.isEnabled());
  EXPECT_EQ(page.MainActionPanel, window_->ActionPanel.Panel);
  page.OnStartButMouseDown();
  ASSERT_NE(page.Sheet(), nullptr);
  EXPECT_EQ(page.Sheet()->parentWidget(), DisplayForm);
  page.OnStartButMouseUp();
  EXPECT_EQ(page.LastRun(), TSelfCheckFrame::RunResult::Complete);
  EXPECT_EQ(page.Sheet()->LabelText("a0"), "Selbsttest komplett");
  EXPECT_TRUE(window_->ActionPanel.Panel->isEnabled());
  EXPECT_TRUE(DeviceOk);

  // The first button leaves the page, and its sheet goes.
  window_->SettingFrame->Button(1)->Click();
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(page.Sheet(), nullptr);
}

TEST_F(ServiceScreensTest, HiddenKeyShowsTheTestScreenAndAMainButtonHidesIt) {
  StartWindow();
  OpenTestFrame();
  TTestFrame& frame = *window_->TestFrame;
  ASSERT_TRUE(frame.isVisible());
  EXPECT_EQ(frame.parentWidget(), window_->FramePanel.Panel);
  for (TMenuFrame* menu : window_->MenuFrames()) EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(window_->AnalyzerFrame->UAnalyzerFrame->NarrowRunning() ||
               window_->AnalyzerFrame->UAnalyzerFrame->WideRunning());

  frame.OnADDisplaysButClick();
  ASSERT_TRUE(frame.ADThread);
  window_->MainBut[0]->Click();
  EXPECT_FALSE(frame.isVisible());
  EXPECT_FALSE(frame.ADThread);
  EXPECT_TRUE(window_->AnalyzerFrame->isVisible());
}

struct RestartCase {
  int state;
  const char* title;
};

// After a link-up the running A/D or filter test starts again.
TEST_F(ServiceScreensTest, LinkUpRestartsTheRunningTest) {
  StartWindow();
  OpenTestFrame();
  TTestFrame& frame = *window_->TestFrame;
  for (const RestartCase c : {RestartCase{1, "AD-0"}, RestartCase{3, "Fi0  Total"}}) {
    SCOPED_TRACE(c.state);
    if (c.state == 1)
      frame.OnADDisplaysButClick();
    else
      frame.OnZFFilterButClick();
    // The old worker stays held here, so a new one cannot take its address.
    const std::shared_ptr<const void> before =
        c.state == 1 ? std::shared_ptr<const void>(frame.ADThread) : std::shared_ptr<const void>(frame.FilterThread);
    window_->LinkUp();
    const void* after = c.state == 1 ? static_cast<void*>(frame.ADThread.get()) : frame.FilterThread.get();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.get());
    EXPECT_EQ(MeasureState, c.state);
    EXPECT_EQ(Displays->GetStdDisplay(0)->Texts().Title, c.title);
  }
  frame.OnSweepAModeButClick();
  window_->LinkUp();
  EXPECT_EQ(MeasureState, 5);  // nothing else restarts
}

// The program's end stops a running service test before it frees the
// instrument, so nothing is left to a worker.
TEST_F(ServiceScreensTest, EndStopsTheRunningTestAndFreesTheInstrument) {
  StartWindow();
  OpenTestFrame();
  window_->TestFrame->OnADDisplaysButClick();
  ASSERT_TRUE(window_->TestFrame->ADThread);
  EndWindow();
  EXPECT_EQ(WorkersUsingInstrument(), 0);
  EXPECT_EQ(Hardware, nullptr);
  EXPECT_EQ(DeviceLock, nullptr);
}

TEST_F(ServiceScreensTest, WheelZoomsTheAModeSweep) {
  StartWindow();
  OpenTestFrame();
  window_->TestFrame->OnSweepAModeButClick();
  ASSERT_TRUE(window_->TestFrame->SweepAThread);
  window_->OnAppEventMessage(-120);
  EXPECT_EQ(window_->SweepAFrame->SpanEdit->text(), "11.88");
  window_->OnAppEventMessage(120);
  EXPECT_EQ(window_->SweepAFrame->SpanEdit->text(), "15.8004");
}

}  // namespace
}  // namespace guishell
