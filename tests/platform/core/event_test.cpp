/*
 * Checks platform::Event: WaitFor tells Timeout from Signaled, a manual-reset event stays signaled
 * across waits until ResetEvent, and an auto-reset event releases one wait and then times out.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/clock.h"

namespace {

using platform::Event;
using platform::WaitResult;

TEST(Event, WaitForTellsTimeoutFromSignal) {
  Event event(Event::Reset::Manual);
  platform::Stopwatch watch;
  EXPECT_EQ(event.WaitFor(50), WaitResult::Timeout);
  // 0.045 leaves 5 ms of slack below the 50 ms asked for.
  EXPECT_GE(watch.ElapsedSeconds(), 0.045);

  std::thread setter([&] {
    platform::Sleep(20);
    event.SetEvent();
  });
  // The setter signals after 20 ms, well inside the 5000 ms limit, so the wait ends as Signaled.
  EXPECT_EQ(event.WaitFor(5000), WaitResult::Signaled);
  setter.join();
}

TEST(Event, ManualResetStaysSetUntilReset) {
  Event event(Event::Reset::Manual, true);
  EXPECT_EQ(event.WaitFor(0), WaitResult::Signaled);
  EXPECT_EQ(event.WaitFor(0), WaitResult::Signaled);
  event.ResetEvent();
  EXPECT_EQ(event.WaitFor(0), WaitResult::Timeout);
}

TEST(Event, AutoResetReleasesOneWait) {
  Event event(Event::Reset::Auto);
  event.SetEvent();
  EXPECT_EQ(event.WaitFor(0), WaitResult::Signaled);
  EXPECT_EQ(event.WaitFor(0), WaitResult::Timeout);
}

}  // namespace
