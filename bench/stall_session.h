#pragma once
// Runs user actions one at a time against the program's own message loop
// and measures each: (a) the main thread's longest stall from the input
// until a settle after it (StallProbe), (b) how long the input's handlers
// ran (the input is delivered synchronously, so its handlers run inside
// the call; further input would wait that long), and (c) the fixed waits
// the program prescribes on that path, named with their amounts. Each
// action runs a few times; its row keeps the worst.

#include <functional>
#include <string>
#include <vector>

#include "bench/stall_probe.h"

namespace benchsupport {

struct FixedWait {
  std::string name;
  double ms = 0;
};
using FixedWaits = std::vector<FixedWait>;

struct Action {
  std::string name;
  // Brings the program into the action's starting state, untimed; false
  // when it could not (that run is skipped).
  std::function<bool()> reach;
  // The input itself, timed.
  std::function<void()> act;
  // The fixed waits of the path the input took, asked right after it.
  std::function<FixedWaits()> waits = [] { return FixedWaits{}; };
  // Whether the input had its effect, asked after the settle.
  std::function<bool()> effect = [] { return true; };
  // Where the input's consequences come later (a worker that ends after
  // its current step), the settle goes on until this holds.
  std::function<bool()> settledWhen = [] { return true; };
};

struct ActionRow {
  std::string screen;
  std::string action;
  int runs = 0;            // runs that reached the starting state
  int withoutEffect = 0;   // runs after which the effect was missing
  double stallMs = 0;      // (a), worst run
  double handlerMs = 0;    // (b), worst run
  FixedWaits waits;        // (c), of the run with the longest handler
  double WaitsMs() const;
  // max((a), (b)) beyond (c), at least 0 (a ramp's writes, measured once,
  // may take less than their estimate on a run).
  double BeyondWaitsMs() const;
};

class StallSession {
 public:
  StallSession(int repeats, int settleMs);

  // Runs the program's message loop, idle pass included, for `ms`, or
  // until `done` holds (checked every `pollMs`); whether it held.
  void RunFor(int ms);
  bool RunUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 10);
  void Settle() { RunFor(settleMs_); }

  // Runs `action` `repeats` times and adds its row under `screen`.
  void Measure(const std::string& screen, const Action& action);
  // The loop alone while no screen is shown (the Video menu, which the
  // volume write measurement leaves shown).
  void MeasureIdle();

  const std::vector<ActionRow>& Rows() const { return rows_; }
  int Repeats() const { return repeats_; }
  int SettleMs() const { return settleMs_; }

 private:
  StallProbe probe_;
  int repeats_;
  int settleMs_;
  std::vector<ActionRow> rows_;
};

// The rows as a Markdown table, ready for the README.
void PrintRows(const std::vector<ActionRow>& rows);

}  // namespace benchsupport
