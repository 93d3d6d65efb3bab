#include "sim_clock.h"

#include <cmath>

namespace sim {

SimClock::SimClock() : start_(Steady::now()) {}

void SimClock::SetInstant(bool instant) {
  if (instant == instant_) return;
  double now = Now();
  instant_ = instant;
  start_ = Steady::now();
  virtual_ = now;
}

void SimClock::Restart() {
  start_ = Steady::now();
  virtual_ = 0.0;
}

double SimClock::Now() const {
  if (instant_) return virtual_;
  return virtual_ + std::chrono::duration<double>(Steady::now() - start_).count();
}

double SimClock::Spend(double seconds) {
  if (seconds <= 0) return 0.0;
  double scaled = seconds * scale_;
  spent_ += scaled;
  if (instant_) {
    virtual_ += scaled;
    return 0.0;
  }
  return scaled;
}

double SimClock::Advance(double seconds) {
  // The clock stays finite: a step that is not a number or would overflow
  // it is refused.
  if (seconds > 0 && std::isfinite(virtual_ + seconds)) virtual_ += seconds;
  return Now();
}

}  // namespace sim
