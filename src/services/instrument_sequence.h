#pragma once

#include <functional>

// Marks an instrument sequence of the main thread (the start sequence, the
// set-up of a measuring mode). Such sequences let the message queue run
// (log lines, volume ramps, oscillator tuning), so a timer may fire in the
// middle of one; the link polling asks here and waits for its next tick
// instead of starting a second sequence inside the first.
class InstrumentSequence {
 public:
  InstrumentSequence();
  ~InstrumentSequence();
  InstrumentSequence(const InstrumentSequence&) = delete;
  InstrumentSequence& operator=(const InstrumentSequence&) = delete;

  // True while any sequence of the main thread runs.
  static bool Busy();
  // Runs `work` once no sequence runs: at once when none does, else when
  // the outermost one ends.
  static void WhenIdle(std::function<void()> work);
};
