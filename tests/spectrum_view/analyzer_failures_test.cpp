// A failing instrument ends the spectrum view's work and clears DeviceOk.
#include "platform/core/thread.h"
#include "src/instrument/device_state.h"
#include "tests/sim/sim_library.h"
#include "tests/spectrum_view/analyzer_fixture.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {
namespace {

using AnalyzerFailuresTest = AnalyzerViewTest;

// Sets the simulator's "unplugged" fault and requires SetFault to return 1 before the test goes
// on.
void Unplug() { ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1); }

// A 10 MHz span takes the narrow start path and a 100 MHz span takes the wide one. DeviceOk is set
// first so the test proves Enter itself clears it.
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

// The fault is set only after a worker is running, so the failure arises inside the worker rather
// than at start.
TEST_F(AnalyzerFailuresTest, AWorkerThatFailsIsForgottenAndClearsDeviceOk) {
  for (double span : {10.0, 100.0}) {
    SCOPED_TRACE(span);
    SetTuning(700, span);
    DeviceOk.store(true);
    view_->Enter();
    ASSERT_TRUE(view_->NarrowRunning() || view_->WideRunning());
    Unplug();
    // Allows up to 60 s for the worker to hit the fault and for the view to drop it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !view_->NarrowRunning() && !view_->WideRunning(); }, 60000));
    EXPECT_FALSE(DeviceOk.load());
    // A worker lost to a fault must leave MeasureState at 0.
    EXPECT_EQ(MeasureState.load(), 0);
    view_->Leave();  // nothing left to stop
    // Every thread the view started must end, even though Leave had no worker to stop.
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 15000));
    LoadScene("");
  }
}

// Each case crosses the 10 MHz boundary in one direction: wide to narrow and narrow to wide.
TEST_F(AnalyzerFailuresTest, NoModeSwitchStartsAWorkerWhileDeviceOkIsClear) {
  const struct {
    double from, to;
  } switches[] = {{10, 100}, {100, 10}};
  for (const auto& change : switches) {
    SCOPED_TRACE(change.from);
    SetTuning(700, change.from);
    DeviceOk.store(true);
    view_->Enter();
    ASSERT_TRUE(view_->NarrowRunning() || view_->WideRunning());
    // As a stop that failed or timed out leaves it: the old worker may
    // still be inside an instrument call.
    DeviceOk.store(false);
    // With DeviceOk clear, the span change must switch modes without starting the new worker.
    controls_.SetSpan(change.to);
    EXPECT_FALSE(view_->NarrowRunning());
    EXPECT_FALSE(view_->WideRunning());
    view_->Leave();
  }
}

}  // namespace
}  // namespace spectrumtest
