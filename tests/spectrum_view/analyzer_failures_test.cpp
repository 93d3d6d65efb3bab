// A failing instrument ends the spectrum view's work and clears DeviceOk.
#include "platform/core/thread.h"
#include "src/instrument/device_state.h"
#include "tests/sim/sim_library.h"
#include "tests/spectrum_view/analyzer_fixture.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {
namespace {

using AnalyzerFailuresTest = AnalyzerViewTest;

void Unplug() { ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1); }

TEST_F(AnalyzerFailuresTest, AFailedStartSequenceStartsNoWorker) {
  for (double span : {10.0, 100.0}) {
    SCOPED_TRACE(span);
    SetTuning(700, span);
    DeviceOk.store(true);
    Unplug();
    view_->Enter();
    EXPECT_FALSE(DeviceOk.load());
    EXPECT_FALSE(view_->NarrowRunning());
    EXPECT_FALSE(view_->WideRunning());
    view_->Leave();
    LoadScene("");
  }
}

TEST_F(AnalyzerFailuresTest, AWorkerThatFailsIsForgottenAndClearsDeviceOk) {
  for (double span : {10.0, 100.0}) {
    SCOPED_TRACE(span);
    SetTuning(700, span);
    DeviceOk.store(true);
    view_->Enter();
    ASSERT_TRUE(view_->NarrowRunning() || view_->WideRunning());
    Unplug();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !view_->NarrowRunning() && !view_->WideRunning(); }, 60000));
    EXPECT_FALSE(DeviceOk.load());
    EXPECT_EQ(MeasureState.load(), 0);
    view_->Leave();  // nothing left to stop
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 15000));
    LoadScene("");
  }
}

}  // namespace
}  // namespace spectrumtest
