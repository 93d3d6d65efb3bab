#pragma once
// Worker threads against the simulated instrument: one instrument object
// over the simulator in instant timing, the process-wide lock and link
// flag, and helpers to start, observe and stop a thread as a screen does.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/critical_section.h"
#include "src/instrument/inout.h"
#include "src/instrument/threads.h"
#include "tests/sim/sim_library.h"
#include "tests/support/temp_folder.h"

namespace threadstest {

// The spectrum screen's IF window: 1000 steps of 10 kHz from 22.3 MHz.
inline constexpr double kIfStart = 22.3e6;
inline constexpr double kIfStop = 32.3e6;
inline constexpr double kIfStep = 1e4;

class ThreadsWithSim : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads `scene` (transmitter sections) with instant timing.
  void LoadScene(const std::string& scene);
  // As the spectrum screen before a 10 MHz sweep: spectrum mode, tuned to
  // `centre`, IF filter 3.
  void PrepareNarrow(double centre);
  // As the spectrum screen before a wide sweep.
  void PrepareWide();

  // A fresh done event and an end handler that records the end (and where
  // it ran), then Resume.
  void Start(const std::shared_ptr<IOThreadBase>& thread);
  // The 10 MHz family's fields as the spectrum screen sets them.
  static void SetNarrowWindow(Sweep10MhzThread& thread, bool mirror = true);
  // A new wide range, set before Resume or handed over while suspended.
  static void SetWideRange(SweepWideThread& thread, double start, double stop, double step);

  // Serves the main thread until `done` holds (checked under DeviceLock).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
  // The simulator's recorded instrument state.
  SimState Sim() const { return simtest::Library().State(); }
  // Stops the running thread between two blocks of a sweep: takes DeviceLock
  // again and again (it goes to the waiting threads in turn, so the thread
  // moves on by about one hold each time) until `midSweep` holds for the
  // points that the simulator has answered, terminates the thread while
  // holding it and stops it. The points answered after the Terminate;
  // nothing when the thread never stood within a sweep (or ended first).
  std::optional<std::uint32_t> StopWithinASweep(const std::function<bool(std::uint32_t points)>& midSweep);

  std::atomic<int> endedBySelf_{0};
  std::atomic<int> endedOffMainThread_{0};  // end handlers that ran on another thread
  testsupport::TempFolder folder_;
  std::shared_ptr<IOThreadBase> running_;
};

// Index of the highest level (the first one on a tie).
int PeakIndex(const float* levels, int from, int to);
// The row that `back` inserts ago went into the ring (1: the newest).
const float* RowBack(const WaterfallBuffer& water, int back);

}  // namespace threadstest
