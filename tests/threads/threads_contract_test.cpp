// The contract between a screen and its worker: creation, end handler, the
// screen's stop, failures and shared buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/main_thread.h"
#include "platform/ui/message_box.h"
#include "src/services/app_dir.h"
#include "src/services/log.h"
#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

using testsupport::PumpUntil;

// The program's log kept in a list of its own while it lives.
class CapturedLog {
 public:
  // Saves AppDir first, then sends the log to `lines_` and AppDir to the test folder.
  explicit CapturedLog(const std::string& folder) : appDir_(AppDir) {
    LogList = &lines_;
    AppDir = folder;
  }
  // Puts both globals back, so later tests log as before.
  ~CapturedLog() {
    LogList = nullptr;
    AppDir = appDir_;
  }
  // A copy's destructor would reset the globals a second time while the first object still lived.
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<std::string> Lines() const { return lines_.Lines(); }
  // Matches a substring anywhere in any captured line.
  bool Has(const std::string& text) const {
    const std::vector<std::string> lines = Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

 private:
  LogLines lines_;
  std::string appDir_;
};

class ThreadContract : public ThreadsWithSim {
 protected:
  // Tuned at 100 MHz, with a 1000-value buffer, and not yet resumed.
  std::shared_ptr<Sweep10MhzThread> NarrowThread() {
    PrepareNarrow(100e6);
    auto thread = std::make_shared<Sweep10MhzThread>();
    SetNarrowWindow(*thread);
    thread->Levels = std::make_shared<NormalBuffer>(1000);
    return thread;
  }
};

TEST_F(ThreadContract, IsCreatedSuspendedAndTouchesNothingBeforeResume) {
  auto thread = NarrowThread();
  const std::uint32_t calls = Sim().calls;
  // Gives a wrongly started worker time to reach the simulator.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(thread->Started());
  EXPECT_EQ(Sim().calls, calls);
  EXPECT_FALSE(thread->Failed);
  // `Running` is already true for a thread that has not been resumed.
  EXPECT_TRUE(thread->Running);
}

TEST_F(ThreadContract, StopDuringRealTimeSweepsEndsLongBeforeTheTimeOut) {
  auto thread = NarrowThread();
  // Sweeps now take their real time, so the stop must break into a sweep that is really under way.
  simtest::Library().SetInstant(0);  // sweeps take their real time
  Start(thread);
  // Point 500 written: the stop arrives in the middle of a sweep.
  ASSERT_TRUE(WaitUntil([&] { return thread->Levels->Values[500] > 0; }));

  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_EQ(running_, nullptr);
  EXPECT_TRUE(DeviceOk);
  // The screen cleared the end handler first: it is not called for this stop.
  PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 30000);
  EXPECT_EQ(endedBySelf_, 0);
}

TEST_F(ThreadContract, StopRightAfterResumeIsAnOrdinaryStop) {
  // Twenty rounds meet the worker at different moments of its start-up.
  for (int i = 0; i < 20; ++i) {
    Start(NarrowThread());
    ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  }
  EXPECT_TRUE(DeviceOk);
}

// A worker that is slow to end: it writes its buffer once it is let go.
class SlowToEndThread : public IOThreadBase {
 public:
  std::shared_ptr<NormalBuffer> Levels;
  platform::Event LetGo;

 protected:
  // Holds the buffer until LetGo is set, then writes under DeviceLock like a real worker.
  void Body() override {
    LetGo.WaitFor(platform::kInfinite);
    std::lock_guard lock(*DeviceLock);
    Levels->SetAt(0, 1.0f);
  }
};

// Sweeps 10 points in blocks of 3; a stop arrives while the block from
// `StopAt` runs, and the block from `FailAt` fails.
class BlocksThread : public IOThreadBase {
 public:
  int StopAt = -1;
  int FailAt = -1;
  // Ten points in threes run as (0,3), (3,3), (6,3), (9,1) when nothing intervenes.
  std::vector<std::pair<int, int>> Blocks;  // first point and count of each block run
  std::optional<IOThreadBase::Swept> Result;

 protected:
  void Body() override {
    // Terminate inside the block at StopAt stands for a stop that arrives mid-block; returning
    // false at FailAt fails that block.
    Result = SweepInBlocks(10, 3, [&](int first, int count) {
      Blocks.emplace_back(first, count);
      if (first == StopAt) Terminate();
      return first != FailAt;
    });
  }
};

struct BlocksCase {
  const char* name;
  int stopAt, failAt;
  IOThreadBase::Swept result;
  std::vector<std::pair<int, int>> blocks;
  friend void PrintTo(const BlocksCase& c, std::ostream* out) { *out << c.name; }
};

class ThreadBlocks : public ThreadsWithSim, public testing::WithParamInterface<BlocksCase> {};

// A stop that arrives during a block ends the sweep before the next one.
TEST_P(ThreadBlocks, StopEndsTheSweepAfterTheBlockItArrivedIn) {
  const BlocksCase& c = GetParam();
  auto thread = std::make_shared<BlocksThread>();
  thread->StopAt = c.stopAt;
  thread->FailAt = c.failAt;
  Start(thread);
  // Pumps events while waiting, so the end can be handed to this thread.
  ASSERT_TRUE(PumpUntil([&] { return thread->Finished(); }, 60000));
  ASSERT_TRUE(thread->Result.has_value());
  EXPECT_EQ(*thread->Result, c.result);
  EXPECT_EQ(thread->Blocks, c.blocks);
}

using Swept = IOThreadBase::Swept;
// A stop in the last block still gives All, since no block is left to skip. The failing block at 3
// still runs, then ends the sweep as Failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadBlocks,
    testing::Values(BlocksCase{"Whole", -1, -1, Swept::All, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
                    BlocksCase{"StopInTheFirstBlock", 0, -1, Swept::Stopped, {{0, 3}}},
                    BlocksCase{"StopInTheSecondBlock", 3, -1, Swept::Stopped, {{0, 3}, {3, 3}}},
                    BlocksCase{"StopInTheLastBlock", 9, -1, Swept::All, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
                    BlocksCase{"FailedBlock", -1, 3, Swept::Failed, {{0, 3}, {3, 3}}}),
    [](const testing::TestParamInfo<BlocksCase>& info) { return std::string(info.param.name); });

TEST_F(ThreadContract, ForcedTimeOutKeepsBuffersAliveUntilTheThreadEnds) {
  auto thread = std::make_shared<SlowToEndThread>();
  thread->Levels = std::make_shared<NormalBuffer>(1000);
  std::weak_ptr<NormalBuffer> levels = thread->Levels;
  std::weak_ptr<IOThreadBase> worker = thread;
  Start(thread);

  {
    // Scoped, so only the lines from this stop are captured.
    const CapturedLog log(folder_.Path());
    // A 100 ms limit that the held worker cannot meet. One log line must name that limit.
    EXPECT_EQ(StopWorkerThread(running_, 100), WorkerStop::TimedOut);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has("100 ms")) << log.Lines()[0];
  }
  EXPECT_FALSE(DeviceOk);

  // The screen has forgotten the thread and its buffer; the worker still
  // holds both and writes after the time-out.
  platform::Event& letGo = thread->LetGo;
  thread.reset();
  // The buffer lives on because the worker still holds it.
  EXPECT_FALSE(levels.expired());
  letGo.SetEvent();
  // The worker frees itself once it has ended; its buffer goes with it.
  ASSERT_TRUE(PumpUntil([&] { return worker.expired(); }, 30000));
  EXPECT_TRUE(levels.expired());
}

TEST_F(ThreadContract, WorkerCountsAsUsingTheInstrumentUntilItsExecuteHasReturned) {
  ASSERT_EQ(WorkersUsingInstrument(), 0);
  // Counted from construction on; destroying it unstarted gives the count back.
  auto never = std::make_shared<SlowToEndThread>();
  EXPECT_EQ(WorkersUsingInstrument(), 1);
  never.reset();
  EXPECT_EQ(WorkersUsingInstrument(), 0);

  auto thread = std::make_shared<SlowToEndThread>();
  thread->Levels = std::make_shared<NormalBuffer>(1000);
  Start(thread);
  {
    const CapturedLog log(folder_.Path());
    ASSERT_EQ(StopWorkerThread(running_, 1), WorkerStop::TimedOut);
  }
  // Still counted after the timed-out stop, because its body has not returned.
  EXPECT_EQ(WorkersUsingInstrument(), 1);
  thread->LetGo.SetEvent();
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_EQ(WorkersUsingInstrument(), 0);
  // Read under DeviceLock, the lock the worker wrote under.
  std::lock_guard lock(*DeviceLock);
  EXPECT_EQ(thread->Levels->Values[0], 1.0f);
}

TEST_F(ThreadContract, FailedSweepEndsTheThreadWhoseEndHandlerRunsOnTheMainThread) {
  auto thread = NarrowThread();
  bool onMainThread = false;
  platform::Thread* sender = nullptr;
  bool wentWell = true;
  // Resumed directly rather than through Start, so the test supplies the done event and end
  // handler itself.
  thread->DoneEvent = std::make_shared<platform::Event>();
  thread->SetOnTerminate([&](platform::Thread& from) {
    onMainThread = platform::IsMainThread();
    sender = &from;
    wentWell = HandleWorkerEnd(from);
  });
  // The simulator fault that makes the sweep fail.
  simtest::Library().SetFault("parin_timeout", 1);
  thread->Resume();

  ASSERT_TRUE(PumpUntil([&] { return sender != nullptr; }, 30000));
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(sender, thread.get());
  EXPECT_TRUE(thread->Failed);
  EXPECT_TRUE(thread->DoneEvent->IsSet());
  EXPECT_FALSE(wentWell);
  EXPECT_FALSE(DeviceOk);
}

// A worker whose body throws, at once or once the screen stops it.
class ThrowingThread : public IOThreadBase {
 public:
  bool ThrowOnStop = false;

 protected:
  void Body() override {
    if (ThrowOnStop) WaitForStop();
    throw std::runtime_error("Puffer kaputt");
  }

 private:
  void WaitForStop() {
    // PauseFor(1) keeps returning true until a stop arrives; only then does the body throw.
    while (PauseFor(1)) {
    }
  }
};

TEST_F(ThreadContract, ExceptionThatEndsTheThreadIsAFailureSeenByTheEndHandler) {
  // Captured before the thread exists, so the exception's log line is caught.
  const CapturedLog log(folder_.Path());
  auto thread = std::make_shared<ThrowingThread>();
  bool handled = false, wentWell = true;
  thread->DoneEvent = std::make_shared<platform::Event>();
  thread->SetOnTerminate([&](platform::Thread& from) {
    handled = true;
    wentWell = HandleWorkerEnd(from);
  });
  thread->Resume();

  ASSERT_TRUE(PumpUntil([&] { return handled; }, 30000));
  EXPECT_TRUE(thread->Failed);
  EXPECT_TRUE(thread->DoneEvent->IsSet());
  EXPECT_FALSE(wentWell);
  EXPECT_FALSE(DeviceOk);
  EXPECT_TRUE(log.Has("Puffer kaputt"));
}

TEST_F(ThreadContract, ExceptionThatEndsAStoppedThreadIsAFailureOfTheStop) {
  const CapturedLog log(folder_.Path());
  auto thread = std::make_shared<ThrowingThread>();
  thread->ThrowOnStop = true;
  Start(thread);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Failed);
  EXPECT_TRUE(thread->Failed);
  EXPECT_FALSE(DeviceOk);
  EXPECT_TRUE(log.Has("Puffer kaputt"));
}

TEST_F(ThreadContract, ScreensStopOfAFailedThreadClearsDeviceOk) {
  auto thread = NarrowThread();
  Start(thread);
  ASSERT_TRUE(WaitUntil([&] { return thread->Levels->Values[500] > 0; }));
  // Unplugged mid-run, after point 500. The worker ends by itself first; the screen's later stop
  // must still report Failed.
  simtest::Library().SetFault("unplugged", 1);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Failed);
  EXPECT_FALSE(DeviceOk);
}

TEST_F(ThreadContract, FailedSupplyCheckEndsTheSweepFailed) {
  auto thread = NarrowThread();
  simtest::Library().SetFault("low_supply", 1);
  // A zero start count makes the supply check due at once; with the low_supply fault it fails.
  Hardware->StartCount.store(0);  // the last supply check was long ago
  Start(thread);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_TRUE(thread->Failed);
}

// Takes one supply check that is due.
class SupplyCheckThread : public IOThreadBase {
 public:
  std::optional<bool> Result;

 protected:
  // Zero is passed to the check; its outcome is kept for the test.
  void Body() override { Result = CheckSupplyWhenDue(0); }
};

// A stop within the supply check's settling pauses ends the check before
// the temperatures are read, with the channel selected before selected
// again; the stop is no failure.
TEST_F(ThreadContract, AStopWithinTheSupplyChecksSettlingEndsItBeforeTheTemperatures) {
  // A level no reading gives, so a left value proves the temperatures were not read.
  constexpr double kUnread = -1000;
  // Channel 0 selected beforehand; the check must select it again when it ends.
  ASSERT_TRUE(Hardware->SelectChannel(0));
  Hardware->TemperatureA.store(kUnread);
  Hardware->TemperatureB.store(kUnread);
  Hardware->StartCount.store(0);  // the last supply check was long ago
  auto thread = std::make_shared<SupplyCheckThread>();
  // Stopped before it starts, so the stop is already waiting at the first settling pause.
  thread->Terminate();
  Start(thread);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  // The stopped check still reports true: a stop is no failure.
  EXPECT_EQ(thread->Result, std::optional<bool>(true));
  EXPECT_FALSE(thread->Failed);
  EXPECT_EQ(Hardware->TemperatureA.load(), kUnread);
  EXPECT_EQ(Hardware->TemperatureB.load(), kUnread);
  EXPECT_EQ(Sim().analog_channel, 0);
}

TEST_F(ThreadContract, MissingBufferEndsAtOnceWithTheDoneEventSet) {
  auto thread = NarrowThread();
  // Without a buffer the worker ends at once, neither failed nor harming DeviceOk.
  thread->Levels.reset();
  Start(thread);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_FALSE(thread->Failed);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_TRUE(DeviceOk);
}

TEST_F(ThreadContract, StartedWithoutDoneEventStopsTheProgram) {
  // Runs in a child process: with an end handler but no done event, the program must end with
  // kFatalExitCode and this message. The pump only keeps the child alive until then.
  EXPECT_EXIT(
      {
        platform::SetMessagePresenter(
            [](const std::string& text, const std::string& caption, platform::MessageButtons) {
              // Writes the message to stderr instead of showing a box, so the death test can match
              // it.
              std::cerr << caption << ": " << text << std::endl;
              return platform::MessageResult::Ok;
            });
        auto thread = NarrowThread();
        thread->SetOnTerminate([](platform::Thread&) {});
        thread->Resume();
        PumpUntil([] { return false; }, 30000);
      },
      testing::ExitedWithCode(kFatalExitCode), "Schwerer Fehler in Thread: Event oder OnTerminate = NULL");
}

}  // namespace
}  // namespace threadstest
