/*
 * Checks that differences of GetSeconds measure a 50 millisecond sleep in seconds.
 */
#include "src/services/timing.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"

namespace {

TEST(GetSeconds, MeasuresElapsedTimeInSeconds) {
  const long double before = GetSeconds();
  platform::Sleep(50);
  const long double elapsed = GetSeconds() - before;
  // 0.049 allows for clock granularity; 5 seconds bounds a slow machine.
  EXPECT_GE(elapsed, 0.049L);
  EXPECT_LT(elapsed, 5.0L);
}

}  // namespace
