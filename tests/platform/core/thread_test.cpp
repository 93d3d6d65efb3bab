/*
 * Tests platform::Thread through two subclasses. ProbeThread records whether Execute ran and can
 * throw. RequestThread loops until Terminated and handles a request inside its request gate. A
 * thread starts suspended until Resume, and its end handler runs on the main thread afterwards, so
 * tests pump messages with PumpUntil until the state they wait for appears. The thread holds
 * itself while running and lets go afterwards, so any shared_ptr a test keeps decides when it is
 * destroyed.
 */
#include "platform/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/core/event.h"
#include "platform/core/main_thread.h"
#include "tests/support/pump_until.h"

namespace {

using testsupport::PumpUntil;

// A worker that reports where and whether things ran.
class ProbeThread : public platform::Thread {
 public:
  explicit ProbeThread(std::atomic<bool>* destroyed = nullptr) : destroyed_(destroyed) {}
  ~ProbeThread() override {
    // Lets tests see exactly when the last owner let go.
    if (destroyed_ != nullptr) destroyed_->store(true);
  }

  std::atomic<bool> executed{false};
  std::atomic<bool> failed{false};
  bool throwInside = false;

 protected:
  void Execute() override {
    executed = true;
    // Set with executed so a test can still read it after the thread has released its own hold.
    failed = true;
    // The exception escapes Execute on purpose; Thread is expected to keep its text as
    // FatalException.
    if (throwInside) throw std::runtime_error("sweep broke");
  }

 private:
  std::atomic<bool>* destroyed_;
};

TEST(Thread, IsCreatedSuspended) {
  auto thread = std::make_shared<ProbeThread>();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(thread->executed);
  EXPECT_FALSE(thread->Started());
}

TEST(Thread, EndHandlerRunsOnTheMainThreadAfterExecute) {
  auto thread = std::make_shared<ProbeThread>();
  bool handled = false;
  bool onMainThread = false;
  bool executedBefore = false;
  platform::Thread* sender = nullptr;
  thread->SetOnTerminate([&](platform::Thread& from) {
    handled = true;
    onMainThread = platform::IsMainThread();
    executedBefore = thread->executed;
    sender = &from;
  });
  thread->Resume();
  ASSERT_TRUE(PumpUntil([&] { return handled; }));
  EXPECT_TRUE(onMainThread);
  EXPECT_TRUE(executedBefore);
  EXPECT_EQ(sender, thread.get());
}

TEST(Thread, ClearedEndHandlerIsNotCalled) {
  auto thread = std::make_shared<ProbeThread>();
  bool handled = false;
  thread->SetOnTerminate([&](platform::Thread&) { handled = true; });
  thread->Resume();
  thread->ClearOnTerminate();
  // Waiting until no thread is live lets the end phase pass completely, so no handler call is
  // still pending when handled is checked.
  ASSERT_TRUE(PumpUntil([&] { return thread->Finished() && platform::Thread::LiveCount() == 0; }));
  EXPECT_FALSE(handled);
}

TEST(Thread, FieldsStayReadableAfterTheThreadLetGoOfItself) {
  std::atomic<bool> destroyed{false};
  auto thread = std::make_shared<ProbeThread>(&destroyed);
  thread->Resume();
  ASSERT_TRUE(PumpUntil([&] { return platform::Thread::LiveCount() == 0; }));
  EXPECT_EQ(thread.use_count(), 1);  // only the screen's hold is left
  EXPECT_TRUE(thread->failed);
  EXPECT_FALSE(destroyed);
  thread.reset();
  EXPECT_TRUE(destroyed);
}

TEST(Thread, AThreadNobodyHoldsFreesItself) {
  std::atomic<bool> destroyed{false};
  // The temporary pointer dies at the end of this statement, leaving only the thread's own hold to
  // keep it alive until it ends.
  std::make_shared<ProbeThread>(&destroyed)->Resume();
  EXPECT_TRUE(PumpUntil([&] { return destroyed.load(); }));
}

TEST(Thread, EscapedExceptionIsKeptAndTheEndStillHandedOver) {
  auto thread = std::make_shared<ProbeThread>();
  thread->throwInside = true;
  bool handled = false;
  thread->SetOnTerminate([&](platform::Thread&) { handled = true; });
  thread->Resume();
  ASSERT_TRUE(PumpUntil([&] { return handled; }));
  EXPECT_EQ(thread->FatalException(), "sweep broke");
}

// A worker that reads a two-field request the way the sweep threads do.
class RequestThread : public platform::Thread {
 public:
  std::atomic<int> value{0};
  std::atomic<bool> request{false};
  std::atomic<int> seen{-1};
  std::atomic<int> passes{0};

 protected:
  void Execute() override {
    while (!Terminated()) {
      {
        // The request is checked and cleared inside the gate, so a suspended worker cannot consume
        // it.
        auto gate = EnterRequestGate();
        if (request) {
          seen = value.load();
          request = false;
        }
      }
      ++passes;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST(Thread, SuspendHoldsTheWorkerAtItsRequestGateUntilResume) {
  auto thread = std::make_shared<RequestThread>();
  thread->Resume();
  ASSERT_TRUE(PumpUntil([&] { return thread->passes > 2; }));

  thread->Suspend();
  const int passesWhenHeld = thread->passes;
  thread->request = true;  // flag first: the worker must not act while held
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // At most one pass that was already past the gate may still finish after Suspend.
  EXPECT_LE(thread->passes, passesWhenHeld + 1);
  EXPECT_EQ(thread->seen, -1);
  thread->value = 42;
  thread->Resume();

  ASSERT_TRUE(PumpUntil([&] { return thread->seen != -1; }));
  EXPECT_EQ(thread->seen, 42);
  thread->Terminate();
  ASSERT_TRUE(PumpUntil([&] { return thread->Finished(); }));
}

TEST(Thread, TerminateReleasesAWorkerHeldAtItsGate) {
  auto thread = std::make_shared<RequestThread>();
  thread->Resume();
  ASSERT_TRUE(PumpUntil([&] { return thread->passes > 0; }));
  thread->Suspend();
  // Terminate must release the worker held at the gate without a Resume; the Resume afterwards
  // must then do nothing harmful.
  thread->Terminate();
  EXPECT_TRUE(PumpUntil([&] { return thread->Finished(); }));
  thread->Resume();
}

}  // namespace
