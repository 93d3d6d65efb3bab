// The contract between a screen and its worker: creation, end handler, the
// screen's stop, failures and shared buffers.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "platform/core/main_thread.h"
#include "platform/ui/message_box.h"
#include "src/services/app_dir.h"
#include "src/services/log.h"
#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

using testsupport::PumpUntil;

class ThreadContract : public ThreadsWithSim {
 protected:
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
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(thread->Started());
  EXPECT_EQ(Sim().calls, calls);
  EXPECT_FALSE(thread->Failed);
  EXPECT_TRUE(thread->Running);
}

TEST_F(ThreadContract, StopDuringRealTimeSweepsEndsLongBeforeTheTimeOut) {
  auto thread = NarrowThread();
  simtest::Library().SetInstant(0);  // sweeps take their real time
  Start(thread);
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
  void Body() override {
    LetGo.WaitFor(platform::kInfinite);
    std::lock_guard lock(*DeviceLock);
    Levels->SetAt(0, 1.0f);
  }
};

TEST_F(ThreadContract, ForcedTimeOutKeepsBuffersAliveUntilTheThreadEnds) {
  auto thread = std::make_shared<SlowToEndThread>();
  thread->Levels = std::make_shared<NormalBuffer>(1000);
  std::weak_ptr<NormalBuffer> levels = thread->Levels;
  std::weak_ptr<IOThreadBase> worker = thread;
  Start(thread);

  LogLines log;
  LogList = &log;
  const std::string appDir = AppDir;
  AppDir = folder_.Path();
  EXPECT_EQ(StopWorkerThread(running_, 100), WorkerStop::TimedOut);
  LogList = nullptr;
  AppDir = appDir;
  EXPECT_FALSE(DeviceOk);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("100 ms"), std::string::npos) << log.Lines()[0];

  // The screen has forgotten the thread and its buffer; the worker still
  // holds both and writes after the time-out.
  platform::Event& letGo = thread->LetGo;
  thread.reset();
  EXPECT_FALSE(levels.expired());
  letGo.SetEvent();
  ASSERT_TRUE(PumpUntil([&] { return worker.expired(); }, 30000));
  EXPECT_TRUE(levels.expired());
}

TEST_F(ThreadContract, FailedSweepEndsTheThreadWhoseEndHandlerRunsOnTheMainThread) {
  auto thread = NarrowThread();
  bool onMainThread = false;
  platform::Thread* sender = nullptr;
  bool wentWell = true;
  thread->DoneEvent = std::make_shared<platform::Event>();
  thread->SetOnTerminate([&](platform::Thread& from) {
    onMainThread = platform::IsMainThread();
    sender = &from;
    wentWell = HandleWorkerEnd(from);
  });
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

TEST_F(ThreadContract, ScreensStopOfAFailedThreadClearsDeviceOk) {
  auto thread = NarrowThread();
  Start(thread);
  ASSERT_TRUE(WaitUntil([&] { return thread->Levels->Values[500] > 0; }));
  simtest::Library().SetFault("unplugged", 1);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Failed);
  EXPECT_FALSE(DeviceOk);
}

TEST_F(ThreadContract, FailedSupplyCheckEndsTheSweepFailed) {
  auto thread = NarrowThread();
  simtest::Library().SetFault("low_supply", 1);
  Hardware->StartCount.store(0);  // the last supply check was long ago
  Start(thread);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_TRUE(thread->Failed);
}

TEST_F(ThreadContract, MissingBufferEndsAtOnceWithTheDoneEventSet) {
  auto thread = NarrowThread();
  thread->Levels.reset();
  Start(thread);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_FALSE(thread->Failed);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_TRUE(DeviceOk);
}

TEST_F(ThreadContract, StartedWithoutDoneEventStopsTheProgram) {
  EXPECT_EXIT(
      {
        platform::SetMessagePresenter(
            [](const std::string& text, const std::string& caption, platform::MessageButtons) {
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
