// What the spectrum view hands its running workers reaches the instrument.
#include <cmath>

#include "src/instrument/device_state.h"
#include "tests/sim/sim_library.h"
#include "tests/spectrum_view/analyzer_fixture.h"

namespace spectrumtest {
namespace {

using AnalyzerRequestsTest = AnalyzerViewTest;

// DDS frequencies are compared to within 5 Hz.
constexpr double kDdsToleranceHz = 5.0;

// Takes a snapshot of the simulator's state, so each poll reads fresh values.
SimState Sim() { return simtest::Library().State(); }

// The narrow worker must retune the receiver to within 1 kHz of the new centre.
TEST_F(AnalyzerRequestsTest, ANewCentreRetunesTheNarrowWorker) {
  SetTuning(700, 10);
  view_->Enter();
  controls_.SetCenter(720);
  EXPECT_TRUE(WaitUntil([] { return std::abs(Sim().receive_frequency - 720e6) < 1e3; }));
  EXPECT_TRUE(DeviceOk.load());
}

// While the window is dragged 1 MHz up, DDS 5 moves from 27.3 MHz to 26.3 MHz. On release it
// returns, and the receiver retunes to 701 MHz.
TEST_F(AnalyzerRequestsTest, DdsFiveFollowsTheNarrowDragAndReturnsOnRelease) {
  SetTuning(700, 10);
  view_->Enter();
  view_->OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
  view_->OnRenderWinMouseMove(kLeftHeld, 400, 300);  // the window 1 MHz up
  EXPECT_TRUE(WaitUntil([] { return std::abs(Sim().dds_frequency[5] - 26.3e6) < kDdsToleranceHz; }));
  view_->OnRenderWinMouseUp(kLeft, 0, 400, 300);
  EXPECT_TRUE(WaitUntil([] { return std::abs(Sim().dds_frequency[5] - 27.3e6) < kDdsToleranceHz; }));
  EXPECT_TRUE(WaitUntil([] { return std::abs(Sim().receive_frequency - 701e6) < 1e3; }));
}

// The simulator starts silent, and raising the volume in narrow mode must reach it.
TEST_F(AnalyzerRequestsTest, TheVolumeReachesTheNarrowWorker) {
  SetTuning(700, 10);
  view_->Enter();
  ASSERT_EQ(Sim().volume, 0);
  TurnVolumeUp();
  EXPECT_TRUE(WaitUntil([] { return Sim().volume > 0; }));
}

// Raising the volume in wide mode must not reach the instrument. The check waits for a swept
// window so the worker has run.
TEST_F(AnalyzerRequestsTest, TheWideModeKeepsTheSoundOff) {
  SetTuning(700, 100);
  view_->Enter();
  TurnVolumeUp();
  ASSERT_TRUE(WaitForSweptWindow());
  EXPECT_EQ(Sim().volume, 0);
}

}  // namespace
}  // namespace spectrumtest
