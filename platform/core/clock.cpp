/*
 * Counts time on steady_clock in nanoseconds, so the frequency is fixed at 10^9 ticks per second.
 * Sleep adds each request to a per-thread total before sleeping, so each thread sees only its own
 * sum.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <thread>

namespace platform {

using CounterClock = std::chrono::steady_clock;

std::int64_t PerformanceCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(CounterClock::now().time_since_epoch())
      .count();
}

std::int64_t PerformanceFrequency() { return 1'000'000'000; }

namespace {
thread_local std::uint64_t slept = 0;
}

void Sleep(unsigned milliseconds) {
  slept += milliseconds;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t SleptMilliseconds() { return slept; }

void Stopwatch::Start() { start_ = PerformanceCounter(); }

double Stopwatch::ElapsedSeconds() const {
  return static_cast<double>(PerformanceCounter() - start_) / static_cast<double>(PerformanceFrequency());
}

}  // namespace platform
