// The locating screens in the real main window: the Locate menu's three
// screens and the VLF sonar, each following the simulated probe's
// transmitter, one worker at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

#include "platform/core/critical_section.h"
#include "platform/core/thread.h"
#include "src/instrument/buffers_normal.h"
#include "platform/ui/image_button.h"
#include "src/display/display_std.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_locate.h"
#include "src/instrument/threads_sonar.h"
#include "src/shell/locateframeunit.h"
#include "src/shell/vlfframeunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace guishell {
namespace {

constexpr int kLocateButton = 3, kVlfButton = 4;

class LocateWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // At the analyzer's default centre, where the Locate screens start.
    LoadScene("[transmitter t]\nfrequency = 500 MHz\nlevel = 40 dB\n[probe]\nsource = t\n");
    simtest::Library().SetProbePosition(1.0);
  }
  // Serves the main thread until `done` holds.
  static bool WaitFor(const std::function<bool()>& done) { return testsupport::PumpUntil(done, 60000); }
};

TEST_F(LocateWindowTest, EveryLocatingScreenFollowsTheProbesTransmitter) {
  StartWindow();
  ASSERT_DOUBLE_EQ(Tuning->CenterFrequency, 500e6);
  window_->MainBut[kLocateButton - 1]->Click();
  TLocateFrame& locate = *window_->LocateFrame;

  // Sonar: the probe answers, its bar lights and the sweep shows the carrier.
  ASSERT_TRUE(WaitFor([&] { return locate.USonarFrame->Worker && locate.USonarFrame->Worker->Passes.load() > 3; }));
  EXPECT_GT(simtest::Library().State().led_count, 20);
  EXPECT_EQ(locate.USonarFrame->Display->Texts().Center.substr(0, 3), "500");
  {
    std::lock_guard lock(*DeviceLock);
    const float* levels = locate.USonarFrame->Buffer->Rows[0];
    EXPECT_NEAR(std::max_element(levels, levels + TUSonarFrame::kPoints) - levels, TUSonarFrame::kPoints / 2, 3);
  }
  EXPECT_EQ(SonarFrame, locate.USonarFrame);

  // Field: the sonar leaves (its worker stopped), the field worker runs.
  locate.Button(2)->Click();
  EXPECT_EQ(locate.USonarFrame->Worker, nullptr);
  EXPECT_TRUE(locate.USonarFrame->isHidden());
  ASSERT_TRUE(WaitFor([&] { return locate.FieldLocateFrame->Worker && locate.FieldLocateFrame->Worker->Passes.load() > 2; }));

  // Field digital.
  locate.Button(3)->Click();
  EXPECT_EQ(locate.FieldLocateFrame->Worker, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    return locate.UDigFieldLocateFrame->Worker && locate.UDigFieldLocateFrame->Worker->Passes.load() > 2;
  }));

  // The VLF sonar: the Locate menu's screens all leave.
  window_->MainBut[kVlfButton - 1]->Click();
  EXPECT_EQ(locate.UDigFieldLocateFrame->Worker, nullptr);
  window_->VlfFrame->Button(4)->Click();
  TUVLFSonarFrame& vlf = *window_->VlfFrame->UVLFSonarFrame;
  ASSERT_TRUE(WaitFor([&] { return vlf.Worker && vlf.Worker->Passes.load() > 2; }));
  EXPECT_EQ(vlf.Display->Texts().Title, "VLF Sonar Locate");

  window_->MainBut[0]->Click();
  EXPECT_EQ(vlf.Worker, nullptr);
  EXPECT_TRUE(DeviceOk.load());
}

}  // namespace
}  // namespace guishell
