// The field-strength screens: the worker's start and stop, tracking, the
// attenuation and pulse-detect switches and the waterfall.
#include <QSlider>

#include "platform/core/thread.h"
#include "platform/core/timer.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_locate.h"
#include "src/search/fieldlocateframeunit.h"
#include "src/search/search_button_panel.h"
#include "src/search/udigfieldlocateframeunit.h"
#include "tests/locate_view/locate_fixture.h"
#include "tests/support/left_click.h"

namespace locatetest {
namespace {

const char* kBurstySender = "[transmitter d]\nfrequency = 1000 MHz\nlevel = 40 dB\nkind = digital\n";

class FieldScreen : public LocateScreenTest {
 protected:
  // The base SetUp runs first, so the simulator is reset and the globals exist before the scene is
  // loaded and the tuning is set.
  void SetUp() override {
    LocateScreenTest::SetUp();
    LoadScene(kBurstySender);
    // The analog screen takes this centre, which is why its centre text below starts with "1000",
    // matching the scene's transmitter frequency.
    Tuning->CenterFrequency = 1000e6;
  }
};

TEST_F(FieldScreen, AnalogScreenRunsAtTheCentreUntilLeave) {
  auto screen = Make<TFieldLocateFrame>();
  screen->Enter();
  // WaitPasses counts from the worker's pass count at the call, so this asks for two more passes;
  // it also returns true if the worker has finished.
  ASSERT_TRUE(WaitPasses(screen->Worker, 2));
  EXPECT_EQ(screen->Display->Commands->Count(), 1);
  EXPECT_EQ(screen->Display->Texts().Center.substr(0, 4), "1000");
  EXPECT_EQ(Displays->Count(), 1);

  // A click on Panel1 toggles tracking: the command count goes from 1 to 5 and Timer1 runs, and a
  // second click brings it back to 1.
  testsupport::LeftClick(*screen->Panel1);
  EXPECT_TRUE(screen->Field()->Tracking.load());
  EXPECT_EQ(screen->Display->Commands->Count(), 5);
  EXPECT_TRUE(screen->Timer1->Enabled());
  testsupport::LeftClick(*screen->Panel1);
  EXPECT_FALSE(screen->Field()->Tracking.load());
  EXPECT_EQ(screen->Display->Commands->Count(), 1);

  screen->Leave();
  EXPECT_EQ(screen->Worker, nullptr);
  EXPECT_TRUE(WaitUntil([] { return platform::Thread::LiveCount() == 0; }));
  // Masking with 0x7F compares only the low seven front-end output bits with the value expected
  // after Leave.
  EXPECT_EQ(Sim().front_end_outputs & 0x7F, 0x30);
  EXPECT_EQ(Displays->Count(), 0);
  // A normal Leave keeps DeviceOk set, unlike the failure tests, where the link is cleared.
  EXPECT_TRUE(DeviceOk.load());
}

TEST_F(FieldScreen, DigitalScreenEntersWithAllSixCurvesAndSwitchesOff) {
  auto screen = Make<TUDigFieldLocateFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitPasses(screen->Worker, 2));
  // The digital screen uses two displays, curves and intensity, and the intensity one stays hidden
  // until pulse detect is switched on.
  EXPECT_EQ(screen->CurveDisplay->Commands->Count(), 6);
  EXPECT_FALSE(screen->IntensityDisplay->Visible);
  EXPECT_EQ(screen->Panel1->text().toStdString(), "Attenuation  Off");
  EXPECT_EQ(screen->Panel2->text().toStdString(), "Pulse Detect  Off");
  EXPECT_EQ(screen->CurveDisplay->Texts().Title, "Field Locate Digital");
  EXPECT_EQ(Displays->Count(), 2);
  screen->Leave();
}

TEST_F(FieldScreen, PulseDetectShowsTheWaterfallAndFillsIt) {
  auto screen = Make<TUDigFieldLocateFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitPasses(screen->Worker, 1));
  // Switching pulse detect on changes the title, shows the waterfall display and drops the curve
  // count from 6 to 4.
  testsupport::LeftClick(*screen->Panel2);
  EXPECT_EQ(screen->Panel2->text().toStdString(), "Pulse Detect  On");
  EXPECT_EQ(screen->CurveDisplay->Texts().Title, "Field Locate Pulse");
  EXPECT_TRUE(screen->IntensityDisplay->Visible);
  EXPECT_EQ(screen->CurveDisplay->Commands->Count(), 4);

  // kWaterRows + 5 passes is more passes than the waterfall has rows, so both the oldest row (0)
  // and the newest (kWaterRows - 1) have been written when they are read.
  ASSERT_TRUE(WaitPasses(screen->Worker, TUDigFieldLocateFrame::kWaterRows + 5));
  {
    // The rows are read under DeviceLock, the same lock WaitUntil takes around its checks.
    std::lock_guard lock(*DeviceLock);
    const float* newest = screen->Waterfall->GetBufferForDisplay(TUDigFieldLocateFrame::kWaterRows - 1, 0);
    const float* oldest = screen->Waterfall->GetBufferForDisplay(0, 0);
    EXPECT_GT(*std::max_element(newest, newest + TUDigFieldLocateFrame::kPoints), 0.3f);
    EXPECT_GT(*std::max_element(oldest, oldest + TUDigFieldLocateFrame::kPoints), 0.3f);
  }

  testsupport::LeftClick(*screen->Panel2);
  EXPECT_EQ(screen->CurveDisplay->Texts().Title, "Field Locate Digital");
  EXPECT_FALSE(screen->IntensityDisplay->Visible);
  EXPECT_EQ(screen->CurveDisplay->Commands->Count(), 6);
  screen->Leave();
}

TEST_F(FieldScreen, AttenuationSwitchReachesTheAttenuatorAndLeaveResetsIt) {
  auto screen = Make<TUDigFieldLocateFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitPasses(screen->Worker, 1));
  testsupport::LeftClick(*screen->Panel1);
  EXPECT_EQ(screen->Panel1->text().toStdString(), "Attenuation  On");
  // The attenuator step is polled rather than checked at once, since it reaches 31 only through
  // the running worker; Leave then puts it back to 0 at once.
  ASSERT_TRUE(WaitUntil([] { return Sim().attenuator_step == 31; }));
  screen->Leave();
  EXPECT_EQ(Sim().attenuator_step, 0);
  EXPECT_EQ(screen->Panel1->text().toStdString(), "Attenuation  Off");
  EXPECT_TRUE(WaitUntil([] { return platform::Thread::LiveCount() == 0; }));
}

TEST_F(FieldScreen, SwitchesDoNothingOnceTheWorkerHasEndedByItself) {
  auto screen = Make<TUDigFieldLocateFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitPasses(screen->Worker, 1));
  // The instrument goes away: the worker fails, the screen forgets it.
  simtest::Library().SetFault("unplugged", 1);
  // Once the worker fails on the unplugged instrument the screen drops it, and the switch clicks
  // below keep their Off captions.
  ASSERT_TRUE(WaitUntil([&] { return screen->Worker == nullptr; }));
  EXPECT_FALSE(DeviceOk.load());
  testsupport::LeftClick(*screen->Panel1);
  EXPECT_EQ(screen->Panel1->text().toStdString(), "Attenuation  Off");
  testsupport::LeftClick(*screen->Panel2);
  EXPECT_EQ(screen->Panel2->text().toStdString(), "Pulse Detect  Off");
  EXPECT_EQ(screen->Worker, nullptr);
}

TEST_F(FieldScreen, HiddenServiceControlsStopTheWorkerAndSetUpTheProbe) {
  auto screen = Make<TFieldLocateFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitPasses(screen->Worker, 1));
  // The service button stops the worker at once; the outputs and probe_pot[1] then hold the values
  // checked, and TrackBar1 sets probe_pot[0] directly, with no worker.
  screen->OnClickButClick();
  EXPECT_EQ(screen->Worker, nullptr);
  EXPECT_EQ(Sim().front_end_outputs & 0x7F, 0x7E);
  EXPECT_EQ(Sim().probe_pot[1], 167);
  screen->TrackBar1->setValue(77);
  EXPECT_EQ(Sim().probe_pot[0], 77);
  screen->Leave();
}

}  // namespace
}  // namespace locatetest
