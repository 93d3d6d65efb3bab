#pragma once

#include <array>

#include "src/instrument/inout_filterrecord.h"

class IOControl;
class StdDisplay;
class TestGraph;

// The records of the IF filter auto-adjustment: 0 the basic setting, 1 to 3
// the wobble module's three narrowing steps, 4 to 6 the audio module's.
// Zeroed at program start; a run rewrites record 0 and its module's three.
inline constexpr int kFilterAdjustRecords = 7;
extern std::array<FilterRecord, kFilterAdjustRecords> FilterAdjustTable;

// Module numbers: 0 wobble (sweeps on DDS 2, A/D channel 0), 1 audio (DDS 3,
// A/D channel 1).
inline constexpr int kWobbleModule = 0;
inline constexpr int kAudioModule = 1;

// Finds the nine potentiometer values of a module's IF filter: sweeps its
// response again and again, moves one potentiometer at a time, and draws
// every curve at once on `display` (kept out of the display list; may be
// null). Main thread; each instrument call holds DeviceLock and window
// messages run between the sweeps. True when every step was carried out;
// a failed settings write or sweep stops the run, and FilterAdjustTable is
// then left as it was.
bool AdjustFilters(IOControl* instrument, int module, TestGraph* graph, StdDisplay* display);

// Shows `graph` on `display` at once (nothing without either).
void DrawTestGraph(StdDisplay* display, const TestGraph* graph);
