#pragma once
// The scene clock. Real time: scene time is the time since the scene was
// loaded, and instrument operations take their modelled duration (scaled).
// Instant: nothing waits; scene time advances only by the modelled durations
// and by explicit advances, so tests see the same sequence on any machine.

#include <chrono>

namespace sim {

class SimClock {
 public:
  SimClock();

  void SetInstant(bool instant);
  bool Instant() const { return instant_; }
  void SetTimeScale(double scale) { scale_ = scale > 0 ? scale : 1.0; }

  void Restart();
  double Now() const;
  // Accounts for an operation of the given modelled length; returns the
  // seconds the caller must wait (outside any lock) before answering.
  double Spend(double seconds);
  // Moves scene time on by a positive step that keeps it finite; others
  // are ignored. Returns the scene time.
  double Advance(double seconds);
  // The modelled time of all operations so far (scaled), whatever the
  // timing and the steps of Advance.
  double Spent() const { return spent_; }

 private:
  using Steady = std::chrono::steady_clock;
  bool instant_ = false;
  double scale_ = 1.0;
  double virtual_ = 0.0;  // instant timing, and manual advances in real time
  double spent_ = 0.0;
  Steady::time_point start_;
};

}  // namespace sim
