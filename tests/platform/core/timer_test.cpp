/*
 * Drives platform::Timer through PumpUntil, which pumps events until a predicate holds or a time
 * limit passes. The tests check that ticks stop once the timer is disabled, that an interval of
 * zero never ticks, and that enabling it again restarts the whole interval.
 */
#include "platform/core/timer.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "tests/support/pump_until.h"

namespace {

using testsupport::PumpUntil;

TEST(Timer, TicksWhileEnabledAndStopsWhenDisabled) {
  int ticks = 0;
  platform::Timer timer(10, true, [&] { ++ticks; });
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  timer.SetEnabled(false);
  const int stopped = ticks;
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(ticks, stopped);
}

TEST(Timer, IntervalZeroNeverTicks) {
  int ticks = 0;
  platform::Timer timer(0, true, [&] { ++ticks; });
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(ticks, 0);
}

TEST(Timer, EnablingAgainRestartsTheCount) {
  int ticks = 0;
  platform::Timer timer(150, true, [&] { ++ticks; });
  // At 100 ms into the 150 ms interval, 50 ms remain. After the restart, the first tick must wait
  // about the full interval, and 0.12 s leaves slack.
  PumpUntil([] { return false; }, 100);
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  platform::Stopwatch sinceRestart;
  ASSERT_TRUE(PumpUntil([&] { return ticks > 0; }));
  EXPECT_GE(sinceRestart.ElapsedSeconds(), 0.12);  // not the 50 ms left before
}

}  // namespace
