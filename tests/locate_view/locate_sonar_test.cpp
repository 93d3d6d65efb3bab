// The sonar probe screens: the probe poll and its connect panel, the
// worker's start and quiet end, tracking with its blink, the set-up panel.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "platform/core/locale_format.h"
#include "platform/core/thread.h"
#include "platform/core/timer.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_sonar.h"
#include "src/search/usonarframeunit.h"
#include "src/search/uvlfsonarframeunit.h"
#include "tests/locate_view/locate_fixture.h"
#include "tests/support/left_click.h"

namespace locatetest {
namespace {

class SonarScreen : public LocateScreenTest {
 protected:
  bool WaitForWorker(TSonarScreen& screen) {
    // True only once a worker exists and has made at least one pass, so its first sweep has run.
    return WaitUntil([&] { return screen.Worker != nullptr && screen.Worker->Passes.load() > 0; });
  }
};

TEST_F(SonarScreen, AbsentProbeShowsTheConnectPanelAndItsArrivalStartsTheWorker) {
  simtest::Library().SetFault("probe_absent", 1);
  auto screen = Make<TUSonarFrame>();
  screen->Enter();
  EXPECT_EQ(Displays->Count(), 1);
  // Enter registers one display and asks the panel for one resize even while no probe answers.
  EXPECT_EQ(resizeRequests_, 1);
  // The connect panel appears only after the USB poll has run, hence the wait.
  ASSERT_TRUE(WaitUntil([&] { return screen->ProbePanel->isVisible(); }));
  EXPECT_EQ(screen->ProbePanel->text().toStdString(), "Sonar-Handsonde anschließen");
  EXPECT_EQ(screen->Worker, nullptr);

  simtest::Library().SetFault("probe_absent", 0);
  ASSERT_TRUE(WaitForWorker(*screen));
  // After the probe answers, the poll has started a worker, hidden the panel and stopped its own
  // timer.
  EXPECT_FALSE(screen->ProbePanel->isVisible());
  EXPECT_FALSE(screen->UsbTimer->Enabled());
  EXPECT_EQ(screen->Display->Commands->Count(), 1);

  // Pulled out: the worker ends quietly and the poll shows the panel again.
  simtest::Library().SetFault("probe_absent", 1);
  // A removed probe ends the worker without clearing DeviceOk, and the USB timer runs again to
  // wait for the probe.
  ASSERT_TRUE(WaitUntil([&] { return screen->Worker == nullptr && screen->ProbePanel->isVisible(); }));
  EXPECT_TRUE(DeviceOk.load());
  EXPECT_TRUE(screen->UsbTimer->Enabled());

  // And back in: a new worker starts from the full bar.
  simtest::Library().SetFault("probe_absent", 0);
  ASSERT_TRUE(WaitForWorker(*screen));
  screen->Leave();
}

TEST_F(SonarScreen, LeaveStopsTheWorkerAndDarkensTheProbe) {
  auto screen = Make<TUSonarFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitForWorker(*screen));
  ASSERT_GT(Sim().led_count, 0);
  screen->Leave();
  EXPECT_EQ(screen->Worker, nullptr);
  EXPECT_TRUE(WaitUntil([] { return platform::Thread::LiveCount() == 0; }));
  EXPECT_TRUE(screen->isHidden());
  EXPECT_FALSE(screen->UsbTimer->Enabled());
  EXPECT_EQ(Displays->Count(), 0);
  // While a worker runs the probe's bar is lit (led_count above 0); Leave turns both the bar and
  // the volume to 0.
  EXPECT_EQ(Sim().led_count, 0);
  EXPECT_EQ(Sim().volume, 0);
  EXPECT_TRUE(DeviceOk.load());
  // Leaving a hidden screen does nothing.
  screen->Leave();
  // The second Leave, on an already hidden screen, leaves DeviceOk as it was.
  EXPECT_TRUE(DeviceOk.load());
}

TEST_F(SonarScreen, TrackingSwitchDrawsTheTrackingRowsAndBlinks) {
  auto screen = Make<TUSonarFrame>();
  // Without a worker the switch does nothing but colour.
  screen->OnTrackingPanelMouseDown();
  // Before Enter there is no worker, so the tracking switch does not start the blink timer.
  EXPECT_FALSE(screen->Timer2->Enabled());
  screen->Enter();
  ASSERT_TRUE(WaitForWorker(*screen));
  testsupport::LeftClick(*screen->Panel1);
  EXPECT_TRUE(screen->Sonar()->Tracking.load());
  EXPECT_EQ(screen->Display->Commands->Count(), 5);
  EXPECT_TRUE(screen->Timer2->Enabled());
  const QColor before = screen->Panel1->palette().color(QPalette::WindowText);
  screen->OnTimer2();
  const QColor after = screen->Panel1->palette().color(QPalette::WindowText);
  screen->OnTimer2();
  // Two Timer2 ticks flip the caption colour and flip it back, so the blink alternates between
  // exactly two colours.
  EXPECT_NE(before, after);
  EXPECT_EQ(screen->Panel1->palette().color(QPalette::WindowText), before);

  testsupport::LeftClick(*screen->Panel1);
  EXPECT_FALSE(screen->Sonar()->Tracking.load());
  EXPECT_EQ(screen->Display->Commands->Count(), 1);
  EXPECT_FALSE(screen->Timer2->Enabled());
  screen->Leave();
}

TEST_F(SonarScreen, SetupBarsReachTheProbeAndTheEepromOnlyWithAWorker) {
  auto screen = Make<TUSonarFrame>();
  // No worker: the bar moves, nothing else.
  screen->TrackBar1->setValue(90);
  // Without a worker the label keeps its caption; once a worker runs, each bar's label shows its
  // value.
  EXPECT_EQ(screen->Label1->text().toStdString(), "Empfindl.");

  screen->Enter();
  ASSERT_TRUE(WaitForWorker(*screen));
  screen->TrackBar1->setValue(101);
  screen->TrackBar2->setValue(181);
  EXPECT_EQ(screen->Label1->text().toStdString(), "101");
  EXPECT_EQ(screen->Label2->text().toStdString(), "181");
  // The EEPROM write happens after the bar moves, so the test polls until bytes 17 and 18 of the
  // simulated EEPROM hold the two bar values.
  ASSERT_TRUE(WaitUntil([&] {
    std::uint8_t eeprom[256] = {};
    simtest::Library().ReadEeprom(eeprom);
    return eeprom[17] == 101 && eeprom[18] == 181;
  }));
  EXPECT_EQ(Sim().probe_pot[0], 101);
  EXPECT_EQ(Sim().probe_pot[1], 181);
  screen->Leave();

  // The set-up panel opens with the stored values, without storing them again.
  screen->TrackBar1->setValue(5);
  // After Leave, the bar was set to 5; ShowSetup reloads both bars from the stored 101 and 181.
  screen->ShowSetup();
  EXPECT_TRUE(screen->SetupPanel->isVisibleTo(screen.get()));
  EXPECT_EQ(screen->TrackBar1->value(), 101);
  EXPECT_EQ(screen->TrackBar2->value(), 181);
}

TEST_F(SonarScreen, HiddenTestShowsItsValueAndPollsTheProbe) {
  auto screen = Make<TUSonarFrame>();
  screen->OnTestButClick();
  // OnTestButClick writes 3.72 with two decimals, formatted as FixedToText does, to the instrument
  // display and starts Timer1, whose tick fills Edit1 and lights the probe's bar.
  EXPECT_STREQ(Sim().display_text, platform::FixedToText(3.72, 2).c_str());
  EXPECT_TRUE(screen->Timer1->Enabled());
  screen->OnTimer1();
  EXPECT_FALSE(screen->Edit1->text().isEmpty());
  EXPECT_GT(Sim().led_count, 0);
  screen->Enter();
  screen->Leave();
  // Leave also stops the test timer that OnTestButClick started.
  EXPECT_FALSE(screen->Timer1->Enabled());
}

TEST_F(SonarScreen, VlfSonarSweepsAroundTheVlfCentre) {
  auto screen = Make<TUVLFSonarFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitForWorker(*screen));
  // The VLF display's last index equals the worker's point count, and the centre marker is shown
  // around the sweep.
  EXPECT_EQ(screen->Display->LastIndex.load(), VlfSonarThread::kPoints);
  EXPECT_TRUE(screen->Display->ShowCenterMarker);
  EXPECT_EQ(screen->Display->Commands->Count(), 1);
  const AxisTexts texts = screen->Display->Texts();
  EXPECT_NE(texts.Start.find("MHz"), std::string::npos) << texts.Start;
  EXPECT_EQ(texts.Title, "VLF Sonar Locate");
  EXPECT_EQ(Sim().vlf_on, 1);
  screen->Leave();
  EXPECT_TRUE(WaitUntil([] { return platform::Thread::LiveCount() == 0; }));
}

}  // namespace
}  // namespace locatetest
