#pragma once

#include <cstdint>

namespace platform {

// The high-resolution counter: ticks since an arbitrary fixed start, and the
// number of ticks per second. Safe from any thread.
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency();

// Blocks the calling thread for the given number of milliseconds.
void Sleep(unsigned milliseconds);
// The milliseconds the calling thread has asked Sleep for so far: what a
// sequence of instrument steps spends in settling pauses.
std::uint64_t SleptMilliseconds();

// Measures time differences on the performance counter.
class Stopwatch {
 public:
  Stopwatch() { Start(); }
  void Start();
  double ElapsedSeconds() const;

 private:
  std::int64_t start_ = 0;
};

}  // namespace platform
