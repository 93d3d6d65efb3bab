#pragma once
// What the benchmarks of a screen built in-process share: serving the main
// thread until the screen shows what is waited for, and a main that makes
// the display (a virtual one when none is set), the simulator's instant
// timing from its first scene on and the application object, then sets
// the screen up, runs the benchmarks and takes the screen down.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "bench/virtual_display.h"
#include "platform/core/critical_section.h"
#include "src/instrument/device_state.h"

namespace benchsupport {

// Serves the main thread without pause until `done` holds (checked under
// DeviceLock) or `timeoutMs` passed.
inline bool ServeUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      std::lock_guard lock(*DeviceLock);
      if (done()) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents();
    std::this_thread::yield();
  }
}

// `setUp` builds the screen (false with a reason), `takeDown` frees it
// (false when a worker did not end).
inline int RunScreenBenchmarks(int argc, char** argv, const char* name,
                               const std::function<bool(std::string& error)>& setUp,
                               const std::function<bool()>& takeDown) {
  if (!EnsureDisplay(argc, argv)) return 1;
  // Real time, where a benchmark wants it, is switched through the
  // simulator's control API.
  setenv("ORVEX_SIM_TIMING", "instant", 0);
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string error;
  if (!setUp(error)) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return takeDown() ? 0 : 1;
}

}  // namespace benchsupport
