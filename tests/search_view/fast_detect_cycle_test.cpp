// A fast-detect cycle on the screen, from Start to the result panels or
// back to idle, and what Stop and leaving the screen do to it.
#include <QProgressBar>
#include <QScrollArea>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "platform/core/timer.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_bargraph.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads.h"
#include "src/search/fastdetect_result_panel.h"
#include "tests/search_view/fast_detect_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/left_click.h"
#include "tests/support/pump_until.h"

namespace searchtest {
namespace {

bool Near(double a, double b, double tolerance = 0.15) { return std::fabs(a - b) <= tolerance; }

// A scene whose transmitters pass the scan but carry no tone back.
constexpr const char* kNoBugs =
    "[transmitter radio]\nfrequency = 98.5 MHz\nlevel = 38 dB\nkind = broadcast\n"
    "[transmitter carrier]\nfrequency = 600 MHz\nlevel = 30 dB\nkind = carrier\n";

TEST_F(FastDetectScreenTest, ACycleOfTheDefaultSceneListsItsBugsAndNothingElse) {
  EnterScreen();
  PressStartStop();
  EXPECT_EQ(Caption(), "Stop");
  EXPECT_EQ(FastDetectActive, 1);
  ASSERT_TRUE(Frame().ScanThread);
  ASSERT_TRUE(WaitForCycleEnd());
  ASSERT_TRUE(DeviceOk.load());

  // The bugs at 1200 and 1400 MHz lie on one 200 MHz spacing: one sender
  // of two components. The room bug is a sender with its 2nd harmonic, the
  // hidden bug one of its own. The broadcaster and the video sender pass
  // the scan and are never confirmed.
  const std::vector<PanelLine> panels = Panels();
  ASSERT_EQ(panels.size(), 5u);
  const struct {
    const char* sender;
    const char* kind;
    double mhz;
  } expected[] = {{"Sender 1", "Komponente", 1200}, {"Sender 1", "Komponente", 1400},
                  {"Sender 2", "Grundwelle", 433.92}, {"Sender 2", "Oberwelle", 867.84},
                  {"Sender 3", "Grundwelle", 2420}};
  for (std::size_t i = 0; i < panels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(panels[i].sender, expected[i].sender);
    EXPECT_EQ(panels[i].kind, expected[i].kind);
    EXPECT_TRUE(Near(panels[i].mhz, expected[i].mhz)) << panels[i].mhz;
  }
  for (ResultPanel* panel : Frame().ResultPanels()) {
    EXPECT_GT(panel->LevelBar->value(), 70) << panel->Frequency;  // the finest smoothed level
    EXPECT_EQ(panel->FilterLabel->text().toStdString(), "Filter : NFM");
  }
  // An alarm keeps the cycle: Stop, the radar, the blinking output.
  EXPECT_TRUE(Frame().Alarm);
  EXPECT_TRUE(Frame().Running);
  EXPECT_EQ(Caption(), "Stop");
  EXPECT_EQ(FastDetectActive, 1);
  EXPECT_TRUE(Frame().UsbTimer->Enabled());
  // The scroll box fills the lower left third of the display form; the
  // list view beside it holds the senders.
  EXPECT_TRUE(scrollBox_->isVisible());
  EXPECT_EQ(scrollBox_->geometry(), QRect(0, 384, 341, 384));
  EXPECT_EQ(listView_->geometry(), QRect(341, 384, 683, 384));
  EXPECT_EQ(listView_->columnCount(), 5);  // an empty column and one per transmitter
  EXPECT_FALSE(listView_->isVisible());
}

TEST_F(FastDetectScreenTest, AConfirmationAfterTheLastPollStillRaisesTheAlarm) {
  EnterScreen();
  PressStartStop();
  Frame().CheckAlarmTimer->SetInterval(0);  // the poll never comes
  ASSERT_TRUE(WaitForCycleEnd());
  EXPECT_TRUE(Frame().Alarm);
  EXPECT_FALSE(Panels().empty());
  EXPECT_EQ(Caption(), "Stop");
}

TEST_F(FastDetectScreenTest, ACycleWithoutConfirmationReturnsToIdleByItself) {
  LoadScene(kNoBugs);
  EnterScreen();
  PressStartStop();
  ASSERT_TRUE(WaitForCycleEnd());
  EXPECT_TRUE(DeviceOk.load());
  EXPECT_FALSE(Frame().Running);
  EXPECT_FALSE(Frame().Alarm);
  EXPECT_EQ(Caption(), "Start");
  EXPECT_EQ(FastDetectActive, 0);
  EXPECT_TRUE(Panels().empty());
  EXPECT_FALSE(scrollBox_->isVisible());
  EXPECT_TRUE(Frame().UsbTimer->Enabled());
  EXPECT_EQ(simtest::Library().State().volume, 0);
}

TEST_F(FastDetectScreenTest, StopDuringTheScanStartsNoSearch) {
  EnterScreen();
  PressStartStop();
  ASSERT_TRUE(Frame().ScanThread);
  PressStartStop();  // before the scan's end could be handed over
  EXPECT_FALSE(Frame().ScanThread);
  EXPECT_TRUE(DeviceOk.load());
  ASSERT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 60000));
  EXPECT_FALSE(Frame().SearchThread);
  EXPECT_EQ(Caption(), "Start");
  EXPECT_FALSE(Frame().Running);
  EXPECT_FALSE(Frame().BarsShown);
  EXPECT_FALSE(Frame().StatusTimer->Enabled());
  EXPECT_TRUE(Frame().UsbTimer->Enabled());
}

TEST_F(FastDetectScreenTest, StopDuringTheSearchEndsTheCycleIdle) {
  EnterScreen();
  PressStartStop();
  {
    std::unique_lock held = HoldSearchAtItsStart();
  }
  ASSERT_TRUE(Frame().SearchThread);
  PressStartStop();  // before the search's end could be handed over
  EXPECT_FALSE(Frame().SearchThread);
  EXPECT_TRUE(DeviceOk.load());
  EXPECT_EQ(Caption(), "Start");
  EXPECT_FALSE(Frame().Running);
  EXPECT_FALSE(Frame().Alarm);
  EXPECT_EQ(FastDetectActive, 0);
  EXPECT_TRUE(Panels().empty());
  EXPECT_FALSE(Frame().CheckAlarmTimer->Enabled());
  EXPECT_TRUE(Frame().UsbTimer->Enabled());
  EXPECT_EQ(simtest::Library().State().volume, 0);
  ASSERT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 60000));
  EXPECT_FALSE(Frame().SearchThread);
  EXPECT_FALSE(Frame().ScanThread);
  EXPECT_EQ(Caption(), "Start");
}

TEST_F(FastDetectScreenTest, TheScanShowsItsProgressAndTheSearchItsCurves) {
  EnterScreen();
  PressStartStop();
  EXPECT_TRUE(Frame().BarsShown);
  EXPECT_TRUE(Frame().StatusTimer->Enabled());
  Frame().OnStatusTimer();
  const std::uint32_t maxima[] = {10, 20, 37};
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(Frame().ProgressBars[k]->Visible);
    EXPECT_EQ(Frame().ProgressBars[k]->Maximum, maxima[k]);
    EXPECT_LE(Frame().ProgressBars[k]->Value, maxima[k]);
  }
  // The preview shows the segment just swept.
  EXPECT_EQ(Frame().MainDisplay->DigBuffer, Frame().PreviewBuffer.get());
  std::unique_lock held = HoldSearchAtItsStart();
  EXPECT_FALSE(Frame().BarsShown);
  EXPECT_FALSE(Frame().StatusTimer->Enabled());
  EXPECT_EQ(Frame().MainDisplay->DigBuffer, Frame().ResultBuffer.get());
  EXPECT_EQ(Frame().MainDisplay->Commands->Count(), 3);
  held.unlock();
  ASSERT_TRUE(WaitForCycleEnd());
}

TEST_F(FastDetectScreenTest, LeavingDuringTheSearchAfterAnAlarmComesBackToTheRunningCycle) {
  EnterScreen();
  PressStartStop();
  {
    std::unique_lock held = HoldSearchAtItsStart();
  }
  ASSERT_TRUE(WaitForSearchAlarm());
  Frame().Leave();
  EXPECT_FALSE(Frame().SearchThread);
  EXPECT_FALSE(Frame().UsbTimer->Enabled());
  EXPECT_FALSE(scrollBox_->isVisible());
  EXPECT_EQ(FastDetectActive, 0);
  EXPECT_EQ(simtest::Library().State().front_end_outputs, 0x30);

  EnterScreen();
  EXPECT_EQ(Caption(), "Stop");
  EXPECT_TRUE(Frame().Running);
  EXPECT_TRUE(Frame().Alarm);
  EXPECT_EQ(FastDetectActive, 1);
  EXPECT_TRUE(Frame().CheckAlarmTimer->Enabled());
  EXPECT_EQ(scrollBox_->isVisible(), !Panels().empty());
}

TEST_F(FastDetectScreenTest, LeavingDuringASearchWithoutAlarmComesBackIdle) {
  LoadScene(kNoBugs);
  EnterScreen();
  PressStartStop();
  {
    std::unique_lock held = HoldSearchAtItsStart();
  }
  Frame().Leave();
  EXPECT_FALSE(Frame().SearchThread);
  EXPECT_FALSE(Frame().UsbTimer->Enabled());
  EnterScreen();
  EXPECT_EQ(Caption(), "Start");
  EXPECT_FALSE(Frame().Running);
  EXPECT_EQ(FastDetectActive, 0);
}

// Leaving (another menu, or the Auto button again) stops the scan; the
// screen does not come back to a cycle that no worker carries on.
TEST_F(FastDetectScreenTest, LeavingDuringTheScanComesBackIdle) {
  EnterScreen();
  PressStartStop();
  ASSERT_TRUE(Frame().ScanThread);
  Frame().Leave();
  EXPECT_FALSE(Frame().ScanThread);
  EXPECT_FALSE(Frame().SearchThread);
  EXPECT_FALSE(Frame().BarsShown);
  EXPECT_FALSE(Frame().StatusTimer->Enabled());
  EnterScreen();
  EXPECT_EQ(Caption(), "Start");
  EXPECT_FALSE(Frame().Running);
  EXPECT_EQ(FastDetectActive, 0);
  EXPECT_FALSE(Frame().CheckAlarmTimer->Enabled());
  ASSERT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 60000));
  EXPECT_FALSE(Frame().SearchThread);
  EXPECT_TRUE(DeviceOk.load());
}

TEST_F(FastDetectScreenTest, EnterAndLeaveSwitchTheSoundOutputs) {
  EnterScreen();
  SimState state = simtest::Library().State();
  EXPECT_EQ(state.front_end_outputs, 0x70);
  EXPECT_EQ(state.control_word, 131);
  EXPECT_EQ(state.volume, 180 / 4);
  EXPECT_TRUE(Frame().UsbTimer->Enabled());
  EXPECT_EQ(resizeRequests_, 1);
  Frame().Leave();
  state = simtest::Library().State();
  EXPECT_EQ(state.front_end_outputs, 0x30);
  EXPECT_EQ(state.volume, 0);
  EXPECT_FALSE(Frame().isVisible());
}

TEST_F(FastDetectScreenTest, WithoutALinkTheScreenStartsNothingOnTheInstrument) {
  DeviceOk.store(false);
  const std::uint32_t calls = simtest::Library().State().calls;
  EnterScreen();
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_FALSE(Frame().UsbTimer->Enabled());
  PressStartStop();
  EXPECT_FALSE(Frame().ScanThread);
  EXPECT_FALSE(Frame().Running);
  Frame().OnUsbTimer();
  EXPECT_EQ(simtest::Library().State().calls, calls);
}

TEST_F(FastDetectScreenTest, UnplugDuringTheSearchClearsTheLink) {
  EnterScreen();
  PressStartStop();
  {
    std::unique_lock held = HoldSearchAtItsStart();
    simtest::Library().SetFault("unplugged", 1);
  }
  ASSERT_TRUE(WaitForCycleEnd());
  EXPECT_FALSE(DeviceOk.load());
  EXPECT_TRUE(Panels().empty());
}

}  // namespace
}  // namespace searchtest
