/*
 * Tests MessageLoop's run-and-quit cycle, its idle handler and the main-thread hand-over
 * functions. Run dispatches until Quit and returns Quit's code. The idle handler gets a done flag:
 * left false, it asks for another pass at once; set true, the loop waits for the next message
 * instead. ProcessMessages runs queued work without calling the idle handler, and does nothing off
 * the main thread.
 */
#include "platform/core/message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/main_thread.h"
#include "platform/core/timer.h"

namespace {

namespace Loop = platform::MessageLoop;

class MessageLoopTest : public testing::Test {
 protected:
  // Clears the handler so a lambda capturing a finished test's locals can never run again.
  void TearDown() override { Loop::SetIdleHandler(nullptr); }
};

TEST_F(MessageLoopTest, DueTimerRunsBeforeTheFirstIdlePass) {
  std::vector<std::string> order;
  platform::Timer timer(30, true, [&] { order.push_back("timer"); });
  platform::Sleep(80);  // the timer is due before the loop starts
  Loop::SetIdleHandler([&](bool&) {
    order.push_back("idle");
    Loop::Quit(0);
  });
  EXPECT_EQ(Loop::Run(), 0);
  // Later passes may add more entries; only which came first matters.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), "timer");
}

TEST_F(MessageLoopTest, IdleHandlerRepeatsWhileNotDoneAndQuitGivesTheExitCode) {
  int passes = 0;
  Loop::SetIdleHandler([&](bool& done) {
    done = false;
    if (++passes == 5) Loop::Quit(3);
  });
  EXPECT_EQ(Loop::Run(), 3);
  EXPECT_EQ(passes, 5);
}

TEST_F(MessageLoopTest, DoneIdleHandlerWaitsForTheNextMessage) {
  int passes = 0;
  Loop::SetIdleHandler([&](bool& done) {
    done = true;
    ++passes;
  });
  platform::Timer stopper(100, true, [] { Loop::Quit(0); });
  Loop::Run();
  // One pass at the start and one after the stopper's tick, not a spin.
  EXPECT_LE(passes, 4);
}

TEST_F(MessageLoopTest, PumpNeverRunsTheIdleHandler) {
  int idlePasses = 0;
  Loop::SetIdleHandler([&](bool& done) {
    done = false;
    ++idlePasses;
  });
  bool queuedRan = false;
  platform::RunOnMainThread([&] { queuedRan = true; });
  // Twenty pumps give the queued call many chances to run, yet none of them reaches the idle step.
  for (int i = 0; i < 20; ++i) platform::ProcessMessages();
  EXPECT_TRUE(queuedRan);
  EXPECT_EQ(idlePasses, 0);
}

TEST_F(MessageLoopTest, PumpDoesNothingOffTheMainThread) {
  std::atomic<bool> queuedRan{false};
  platform::RunOnMainThread([&] { queuedRan = true; });
  std::thread worker([&] {
    EXPECT_FALSE(platform::IsMainThread());
    platform::ProcessMessages();
  });
  worker.join();
  // The call is still queued because the worker's pump did nothing.
  EXPECT_FALSE(queuedRan);
  platform::ProcessMessages();
  EXPECT_TRUE(queuedRan);
}

TEST_F(MessageLoopTest, BlockingHandOverRunsOnTheMainThreadAndWaits) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> workerReturned{false};
  std::thread worker([&] {
    platform::RunOnMainThreadBlocking([&] { ranOnMain = platform::IsMainThread(); });
    workerReturned = true;
  });
  platform::Sleep(30);
  EXPECT_FALSE(workerReturned);  // still waiting for the main thread
  // Run serves the blocked hand-over. The handler quits only after the worker has returned, so
  // join can't hang.
  Loop::SetIdleHandler([&](bool& done) {
    done = false;
    if (workerReturned) Loop::Quit(0);
  });
  Loop::Run();
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

}  // namespace
