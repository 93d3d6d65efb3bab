#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/core/critical_section.h"

// Process-wide state of the instrument link, shared by the main window, the
// screens and the worker threads.

// Held by worker threads around every instrument call and every write into
// a shared measurement buffer. Created and freed by the main window.
extern platform::CriticalSection* DeviceLock;

// Held for each write into the level buffers that a screen copies while its
// worker runs (the analyzer views' narrow levels and overview) and for each
// such copy, and never around an instrument call: a copy waits for a write
// at most, never for a sweep. A worker takes it inside DeviceLock.
extern std::mutex LevelsLock;

// Set only by a successful link-up; cleared by any failed hardware step or
// thread error. The next idle pass ends the program when it is clear.
extern std::atomic<bool> DeviceOk;

// First setting byte of the sweeps with two reply bytes per point: 8 from
// start-up, 20 once the intensity view has been entered.
extern std::atomic<std::uint8_t> MinMaxSetting;

// Number of the test or measurement that runs (0 idle; 1 to 9 the test
// frame's states).
extern std::atomic<int> MeasureState;

// True while the instrument's sound banks 0 to 3 hold the test tones that a
// worker stored there. Whoever overwrites the sound memory otherwise (the
// self-check's memory test) clears it; a worker that relies on the tones
// stores them again while it is clear.
extern std::atomic<bool> TestTonesStored;
