#pragma once

#include <functional>

// Marks an instrument sequence of the main thread (the start sequence, the
// set-up of a measuring mode, a service run). Such sequences let the
// message queue run (log lines, volume ramps, oscillator tuning) through
// platform::ProcessMessages, which holds user input back until the handler
// that started the sequence has returned: clicks never run inside one. The
// two long service runs take input as it comes instead, judged against
// the screen as the run shows it (platform/ui/live_input.h).
// Timers and queued work still do; those that would start instrument work
// (the link polling, the self-check run) ask here and wait for their next
// turn, or for WhenIdle, instead of starting a second sequence inside the
// first.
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
