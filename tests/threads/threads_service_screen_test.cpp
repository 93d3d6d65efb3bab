// The service test screen's workers as the screen runs them: start, the
// requests it hands them while they run (filter panel changes, zooms of the
// A-mode sweep) and the stops, one test after the other. Run under
// ThreadSanitizer with the other worker tests.
#include <gtest/gtest.h>

#include <QRadioButton>

#include <mutex>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "src/service/testframeunit.h"
#include "tests/service/testframe_fixture.h"
#include "tests/sim/sim_library.h"

namespace servicetest {
namespace {

using ServiceScreenThreads = TestFrameTest;

TEST_F(ServiceScreenThreads, EveryWorkerTestStartsTakesItsRequestsAndStops) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    frame_->OnADDisplaysButClick();
    ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[5] && frame_->Buffers[5]->Values[249] > 0; }));

    frame_->OnZFFilterButClick();
    ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[4] && frame_->Buffers[4]->Values[125] > 0; }));
    for (int width = 1; width <= 2; ++width) {
      filter_->RB2->setChecked(width == 1);
      filter_->RB3->setChecked(width == 2);
      filter_->OnRBSweepClick();
      ASSERT_TRUE(frame_->FilterThread);
      ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[0]->Values[125] > 0; }));
    }

    frame_->OnSweepAModeButClick();
    ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[0]->Values[499] > 0; }));
    for (int zoom = 0; zoom < 3; ++zoom) {
      frame_->OnWheel(zoom == 1 ? 120 : -120);
      ASSERT_TRUE(WaitUntil([&] { return !frame_->SweepAThread->RetuneRequest.load(); }));
    }

    frame_->OnFFTTestButClick();
    ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[1]->Values[1023] != 0; }));
    frame_->StopAll();
    EXPECT_FALSE(frame_->ADThread || frame_->FilterThread || frame_->SweepAThread || frame_->FFTThread);
    EXPECT_TRUE(DeviceOk);
  }
}

TEST_F(ServiceScreenThreads, WorkerThatFailsEndsItsTestOnTheMainThread) {
  frame_->OnSweepAModeButClick();
  ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[0]->Values[499] > 0; }));
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  ASSERT_TRUE(WaitUntil([&] { return !frame_->SweepAThread; }));
  EXPECT_FALSE(DeviceOk);
  EXPECT_EQ(MeasureState, 0);
  EXPECT_TRUE(sweepA_->isHidden());
}

}  // namespace
}  // namespace servicetest
