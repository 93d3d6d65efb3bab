// The device calls that wait let the main thread's queue run, on the main
// thread only.
#include <atomic>
#include <thread>

#include "platform/core/main_thread.h"
#include "tests/instrument/inout_fixture.h"
#include "tests/support/pump_until.h"

namespace testsupport {
namespace {

// Each waiting call serves the one task queued just before it, so the counter rises by exactly one
// per call.
TEST_F(InoutTest, RampsAndOscillatorTuningLetTheMainThreadsQueueRun) {
  int served = 0;
  platform::RunOnMainThread([&] { ++served; });
  ASSERT_TRUE(io.RampVolumeUp(4));
  EXPECT_EQ(served, 1);
  platform::RunOnMainThread([&] { ++served; });
  ASSERT_TRUE(io.RampVolumeDown(4));
  EXPECT_EQ(served, 2);
  platform::RunOnMainThread([&] { ++served; });
  ASSERT_TRUE(io.TuneOscillatorLow());
  EXPECT_EQ(served, 3);
}

// On a worker thread the ramps and tuning serve nothing. The queued task runs only once the main
// thread pumps its queue.
TEST_F(InoutTest, RampsOnAWorkerThreadLeaveTheMainThreadsQueueAlone) {
  std::atomic<int> served = 0;
  platform::RunOnMainThread([&] { ++served; });
  bool ok = false;
  std::thread worker([&] { ok = io.RampVolumeUp(8) && io.TuneOscillatorHigh(); });
  worker.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(served.load(), 0);
  EXPECT_TRUE(PumpUntil([&] { return served.load() == 1; }));
}

}  // namespace
}  // namespace testsupport
