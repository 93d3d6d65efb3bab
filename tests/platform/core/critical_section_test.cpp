/*
 * Checks platform::CriticalSection as a recursive lock that also serves as a standard Lockable
 * through try_lock and lock_guard. Entries are counted per owner, and the lock stays held until it
 * has been left as often as it was entered. A thread already waiting is served before the owner
 * enters again and before another thread's try_lock. Waiting() reports how many threads are
 * blocked.
 */
#include "platform/core/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/pump_until.h"

namespace {

using platform::CriticalSection;
using testsupport::PumpUntil;

TEST(CriticalSection, TheOwnerEntersAgainAndLeavesAsOftenAsItEntered) {
  CriticalSection lock;
  lock.Enter();
  lock.Enter();
  // The owner's try_lock succeeds and counts as a third entry, so it takes three Leaves to free
  // the lock.
  ASSERT_TRUE(lock.try_lock());
  lock.Leave();
  lock.Leave();

  std::atomic<bool> otherGotIt{true};
  std::thread([&] { otherGotIt = lock.try_lock(); }).join();
  EXPECT_FALSE(otherGotIt) << "still entered once";

  lock.Leave();
  std::thread([&] {
    otherGotIt = lock.try_lock();
    if (otherGotIt) lock.Leave();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

// The worker pattern that starved the main thread: leave and enter again at
// once. A thread that was already waiting gets the lock first.
TEST(CriticalSection, AThreadThatLeavesAndEntersAgainQueuesBehindTheWaitingOne) {
  CriticalSection lock;
  lock.Enter();
  std::atomic<bool> waiterEntered{false};
  std::thread waiter([&] {
    std::lock_guard guard(lock);
    waiterEntered = true;
  });
  // Waiting() == 1 shows the waiter is blocked before the Leave, so the order tested below is
  // fixed.
  ASSERT_TRUE(PumpUntil([&] { return lock.Waiting() == 1; }));

  lock.Leave();
  lock.Enter();
  // The flag is already true when Enter returns, so the owner's new entry queued behind the waiter
  // until the waiter left.
  EXPECT_TRUE(waiterEntered);
  lock.Leave();
  waiter.join();
}

TEST(CriticalSection, TryLockDoesNotPassAWaitingThread) {
  CriticalSection lock;
  lock.Enter();
  std::thread waiter([&] { std::lock_guard guard(lock); });
  ASSERT_TRUE(PumpUntil([&] { return lock.Waiting() == 1; }));

  std::atomic<bool> passed{true};
  std::thread([&] { passed = lock.try_lock(); }).join();
  EXPECT_FALSE(passed);
  lock.Leave();
  waiter.join();
  EXPECT_EQ(lock.Waiting(), 0u);
}

// Many threads, each entering twice per turn: every turn counts exactly once.
TEST(CriticalSection, GuardsACounterAcrossThreads) {
  CriticalSection lock;
  long counter = 0;
  constexpr int kThreads = 4;
  constexpr int kTurns = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kTurns; ++i) {
        std::lock_guard outer(lock);
        std::lock_guard inner(lock);
        ++counter;
      }
    });
  for (auto& thread : threads) thread.join();
  // Four threads × 2000 turns gives 8000; a lost update or a nested entry that deadlocked would
  // show here.
  EXPECT_EQ(counter, long{kThreads} * kTurns);
  EXPECT_EQ(lock.Waiting(), 0u);
}

}  // namespace
