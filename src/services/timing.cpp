/*
 * Turns performance-counter ticks into seconds by dividing them by the counter's tick frequency.
 */
#include "src/services/timing.h"

#include "platform/core/clock.h"

long double GetSeconds() {
  return static_cast<long double>(platform::PerformanceCounter()) /
         static_cast<long double>(platform::PerformanceFrequency());
}
