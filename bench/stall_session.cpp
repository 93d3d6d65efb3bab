/*
 * Times user actions against the program's own message loop. For each repeat, Measure reaches the
 * start state without timing it, times the synchronous input, and asks for the path's fixed waits.
 * It then settles for a fixed time and waits for settledWhen before asking StallProbe for the
 * longest stall since the input. RunFor and RunUntil drive the loop and end it with a timer that
 * calls Quit. PrintRows renders the kept worst values as a Markdown table.
 */
#include "bench/stall_session.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "platform/core/message_loop.h"

namespace benchsupport {

namespace {

using Clock = StallProbe::Clock;

// A row whose max(a, b) - c exceeds this is marked "**over**" in the table.
constexpr double kAimMs = 100;
// This caps the wait for settledWhen; when it runs out, the run is measured anyway, because
// RunUntil's result is ignored.
constexpr int kLongestSettleMs = 60000;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// For example, waits {"ramp", 40.4} and {"switch", 12} print as "ramp 40 ms; switch 12 ms", since
// %.0f rounds to whole milliseconds.
std::string Describe(const FixedWaits& waits) {
  if (waits.empty()) return "none";
  std::string text;
  for (const FixedWait& wait : waits) {
    char amount[32];
    std::snprintf(amount, sizeof amount, " %.0f ms", wait.ms);
    text += (text.empty() ? "" : "; ") + wait.name + amount;
  }
  return text;
}

}  // namespace

double ActionRow::WaitsMs() const {
  double total = 0;
  for (const FixedWait& wait : waits) total += wait.ms;
  return total;
}

// For example, a stall of 250, a handler of 180 and waits of 120 give 130; with waits of 300 the
// result is clamped to 0.
double ActionRow::BeyondWaitsMs() const { return std::max(0.0, std::max(stallMs, handlerMs) - WaitsMs()); }

// Repeats are clamped to at least 1. A negative settle is not clamped here, but RunFor treats it
// as 0.
StallSession::StallSession(int repeats, int settleMs) : repeats_(std::max(1, repeats)), settleMs_(settleMs) {}

void StallSession::RunFor(int ms) {
  QTimer::singleShot(std::max(0, ms), [] { platform::MessageLoop::Quit(0); });
  platform::MessageLoop::Run();
}

// An already-true condition returns without running the loop. `done` is checked again after the
// loop, so it decides the result even when the deadline ended the loop.
bool StallSession::RunUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) {
  if (done()) return true;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done() || Clock::now() > deadline) platform::MessageLoop::Quit(0);
  });
  poll.start(pollMs);
  platform::MessageLoop::Run();
  return done();
}

void StallSession::Measure(const std::string& screen, const Action& action) {
  ActionRow row;
  row.screen = screen;
  row.action = action.name;
  for (int run = 0; run < repeats_; ++run) {
    // A run whose start state cannot be reached is neither timed nor counted in `runs`.
    if (!action.reach()) continue;
    const Clock::time_point start = Clock::now();
    action.act();
    // Input is delivered synchronously, so this gap is the time the handlers took.
    const Clock::time_point handled = Clock::now();
    // The waits are asked before the settle, while the state still matches the path the input
    // took.
    const FixedWaits waits = action.waits();
    Settle();
    RunUntil(action.settledWhen, kLongestSettleMs);
    const double stall = probe_.LongestStallMs(start, Clock::now());
    const double handler = MsBetween(start, handled);
    ++row.runs;
    if (!action.effect()) ++row.withoutEffect;
    row.stallMs = std::max(row.stallMs, stall);
    // With >=, an equal handler time takes the later run's waits. The waits kept belong to the
    // longest handler's run, not the longest stall's run.
    if (handler >= row.handlerMs) {
      row.handlerMs = handler;
      row.waits = waits;
    }
  }
  // The progress line goes to stderr, so stdout carries only the table.
  std::fprintf(stderr, "  %-22s %-44s stall %7.0f ms, handler %7.0f ms (%d runs, %d without effect)\n",
               screen.c_str(), action.name.c_str(), row.stallMs, row.handlerMs, row.runs, row.withoutEffect);
  rows_.push_back(row);
}

void StallSession::MeasureIdle() {
  // The reach always holds and the act does nothing, so the stall covers the bare loop across one
  // settle.
  Measure("Video", {"nothing (no screen shown)", [] { return true; }, [] {}});
}

void PrintRows(const std::vector<ActionRow>& rows) {
  std::printf("| screen | action | (a) longest stall | (b) handler | (c) fixed waits | max(a, b) - c |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const ActionRow& row : rows) {
    // A row with zero runs never reached its start state, so its measured cells are left empty.
    if (row.runs == 0) {
      std::printf("| %s | %s | not reached | | | |\n", row.screen.c_str(), row.action.c_str());
      continue;
    }
    const double beyond = row.BeyondWaitsMs();
    std::string action = row.action;
    if (row.withoutEffect > 0)
      action += " (no effect in " + std::to_string(row.withoutEffect) + " of " + std::to_string(row.runs) + " runs)";
    std::printf("| %s | %s | %.0f ms | %.0f ms | %s | %.0f ms%s |\n", row.screen.c_str(), action.c_str(),
                row.stallMs, row.handlerMs, Describe(row.waits).c_str(), beyond, beyond > kAimMs ? " **over**" : "");
  }
}

}  // namespace benchsupport
