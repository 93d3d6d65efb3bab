// The service test threads against the simulated instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

using ServiceThreads = ThreadsWithSim;

// Only input 3 is given a buffer and the others stay null, so the test checks that the worker
// fills just that buffer: every one of its 250 values must equal the simulator's supply reading of
// 172, and the simulator must last have selected analog channel 3.
TEST_F(ServiceThreads, AdCheckReadsOnlyTheInputsThatHaveABuffer) {
  PrepareWide();
  auto thread = std::make_shared<ADCheckThread>();
  auto supply = std::make_shared<NormalBuffer>(250);
  thread->Buffers[3] = supply;  // input 3 carries the supply byte
  Start(thread);
  // Waiting for index 249, the last of the 250 points, means a full pass has been written before
  // the stop.
  ASSERT_TRUE(WaitUntil([&] { return supply->Values[249] > 0; }));
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_TRUE(std::all_of(&supply->Values[0], &supply->Values[250], [](float v) { return v == 172.0f; }));
  EXPECT_EQ(Sim().analog_channel, 3);
}

TEST_F(ServiceThreads, FilterCheckSweepsEveryFilterOfTheBank) {
  PrepareWide();
  auto thread = std::make_shared<FilterCheckThreadV2>();
  for (auto& buffer : thread->Buffers) buffer = std::make_shared<NormalBuffer>(250);
  thread->StartFrequency = 1.7e6;
  thread->StopFrequency = 19.7e6;
  Start(thread);
  // Buffer 4's first or middle point rising shows that the sweep has reached that buffer. The loop
  // below then requires every buffer in the bank to peak above 60.
  ASSERT_TRUE(WaitUntil([&] { return thread->Buffers[4]->Values[0] > 0 || thread->Buffers[4]->Values[125] > 0; }));
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  for (const auto& buffer : thread->Buffers) {
    const float peak = *std::max_element(&buffer->Values[0], &buffer->Values[250]);
    EXPECT_GT(peak, 60.0f);
  }
}

// The first sweep runs from 18.3 MHz to 27.3 + 9 = 36.3 MHz in steps of 18 MHz / 500 = 36 kHz,
// which gives the 500 points of Levels. The zoom asks for a 1 MHz span in 2 kHz steps, which is
// again 500 points. The expected range of 26.8 to 27.8 MHz is that span centred on 27.3 MHz.
TEST_F(ServiceThreads, AModeZoomSetsTheNewRangeAroundTheIf) {
  PrepareNarrow(100e6);
  auto thread = std::make_shared<SweepAModeThread>();
  thread->Levels = std::make_shared<NormalBuffer>(500);
  thread->StartFrequency = 1.83e7;
  thread->StopFrequency = 27.3e6 + 18e6 / 2;
  thread->StepFrequency = 18e6 / 500;
  Start(thread);
  ASSERT_TRUE(WaitUntil([&] { return thread->Levels->Values[499] > 0; }));

  {
    std::lock_guard lock(*DeviceLock);
    // Span and step are stored before RaiseRequest, so by the time the worker sees the flag both
    // values are already set.
    thread->NewSpan.store(1e6);
    thread->NewStep.store(1e6 * 0.002);
    RaiseRequest(thread->RetuneRequest);
  }
  // The flag going false shows that the worker has taken the request, so the new range is only
  // read after that.
  ASSERT_TRUE(WaitUntil([&] { return !thread->RetuneRequest.load(); }));
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_DOUBLE_EQ(thread->StartFrequency, 26.8e6);
  EXPECT_DOUBLE_EQ(thread->StopFrequency, 27.8e6);
  EXPECT_DOUBLE_EQ(thread->StepFrequency, 2e3);
  EXPECT_EQ(thread->Levels->StartX, 26.8e6f);
  EXPECT_EQ(thread->Levels->StopX, 27.8e6f);
  EXPECT_EQ(thread->Levels->MaxLevel, 255.0f);
}

TEST_F(ServiceThreads, FftTestShowsTheRecordAndScalesToAtLeast220) {
  PrepareWide();
  // The screen's count, and counts that end inside a block of 128 samples.
  for (const int n : {1024, 1000, 200}) {
    SCOPED_TRACE(n);
    // Neither 1000 = 7 × 128 + 104 nor 200 = 128 + 72 is a whole number of blocks, while 1024 is
    // exactly 8 blocks.
    auto thread = std::make_shared<FFTTestThread>(n);
    thread->Spectrum = std::make_shared<NormalBuffer>(n / 2);
    thread->Signal = std::make_shared<NormalBuffer>(n);
    Start(thread);
    ASSERT_TRUE(WaitUntil([&] { return thread->Spectrum->MaxLevel >= 220.0f; }));
    ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
    EXPECT_EQ(thread->Signal->StopX, static_cast<float>(n));
    EXPECT_EQ(thread->Spectrum->StopX, static_cast<float>(n / 2));
    // Receiver hiss around silence: every sample, the last one too, near 0x8000.
    const float* samples = thread->Signal->Values.get();
    EXPECT_NEAR(std::accumulate(samples, samples + n, 0.0f) / static_cast<float>(n), 32768.0f, 4000.0f);
    // A minimum above 0 fails if any sample, the last included, is 0.
    EXPECT_GT(*std::min_element(samples, samples + n), 0.0f);
  }
}

TEST_F(ServiceThreads, FailedStepEndsTheServiceThreadFailed) {
  PrepareWide();
  auto thread = std::make_shared<ADCheckThread>();
  thread->Buffers[0] = std::make_shared<NormalBuffer>(250);
  // The fault is set before Start, so the worker's first instrument step fails. The worker then
  // signals DoneEvent by itself, StopWorkerThread reports Failed, and DeviceOk is cleared.
  simtest::Library().SetFault("parin_timeout", 1);
  Start(thread);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Failed);
  EXPECT_FALSE(DeviceOk);
}

}  // namespace
}  // namespace threadstest
