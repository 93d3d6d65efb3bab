#include "src/services/instrument_sequence.h"

#include <utility>
#include <vector>

namespace {

// Main thread only: nesting depth of the running sequences, and the work
// that waits for their end.
int depth = 0;
std::vector<std::function<void()>> waiting;

}  // namespace

InstrumentSequence::InstrumentSequence() { ++depth; }

InstrumentSequence::~InstrumentSequence() {
  if (--depth > 0) return;
  std::vector<std::function<void()>> work = std::exchange(waiting, {});
  for (const auto& item : work) item();
}

void InstrumentSequence::WhenIdle(std::function<void()> work) {
  if (depth == 0)
    work();
  else
    waiting.push_back(std::move(work));
}

bool InstrumentSequence::Busy() { return depth > 0; }
