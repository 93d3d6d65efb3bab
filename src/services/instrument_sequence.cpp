#include "src/services/instrument_sequence.h"

namespace {

// Main thread only: nesting depth of the running sequences.
int depth = 0;

}  // namespace

InstrumentSequence::InstrumentSequence() { ++depth; }

InstrumentSequence::~InstrumentSequence() { --depth; }

bool InstrumentSequence::Busy() { return depth > 0; }
