// Fast detection:
//  - the evaluation of one scan on its 300000 bins of 50 kHz: for each of
//    the three stages two smoothings, the raised background and the mask,
//    then the middles of the masks' runs into the candidate lists (aim:
//    under 10 ms);
//  - a whole cycle on the screen against the simulated instrument (beside
//    the binary as libusb2.so) in instant timing on the default scene: the
//    four-stage scan, the acoustic search of every candidate and the result
//    panels, from Start to the panels. The time is the program's own work
//    and the simulator's; instant timing skips the instrument's waiting.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "bench/fastest_run.h"
#include "bench/virtual_display.h"
#include "harness/fast_detect/fast_detect_world.h"
#include "platform/core/critical_section.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_fastdetect_evaluation.h"
#include "src/services/app_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutMs = 600000;

// A scan's raw levels: the floor with its noise and a few dozen lines of
// several widths and heights.
std::unique_ptr<DigitalBuffer> ScannedLevels() {
  auto buffer = std::make_unique<DigitalBuffer>(fastdetect::kBins);
  std::mt19937 random(1);
  std::uniform_real_distribution<float> noise(-3.0f, 3.0f);
  float* raw = buffer->Rows[fastdetect::kRawRow];
  for (int b = 0; b < fastdetect::kBins; ++b) raw[b] = 70.0f + noise(random);
  for (int line = 0; line < 40; ++line) {
    const int centre = 2000 + line * 7300;
    const int width = 3 + line % 7;
    for (int b = centre - width; b <= centre + width; ++b) raw[b] += 60.0f + 4.0f * (line % 10);
  }
  return buffer;
}

void BM_FastDetectEvaluation(benchmark::State& state) {
  const std::unique_ptr<DigitalBuffer> buffer = ScannedLevels();
  FastDetectResult result;
  const fastdetect::StageRows* stages[] = {&fastdetect::kCoarseStage, &fastdetect::kMiddleStage,
                                           &fastdetect::kFineStage};
  for (auto _ : state) {
    result.Clear();
    for (const fastdetect::StageRows* stage : stages) fastdetect::EvaluateStage(*buffer, *stage);
    for (int k = 0; k < 3; ++k) fastdetect::MarkRunMiddles(*buffer, *stages[k], result.List(k));
    benchmark::DoNotOptimize(result.List150kHz->Count());
  }
  state.counters["candidates"] = result.List150kHz->Count();
}
BENCHMARK(BM_FastDetectEvaluation)->Unit(benchmark::kMillisecond)->Apply(benchsupport::Repeated);

// The simulator's control entry that the binding loaded, by name.
template <typename Function>
Function SimulatorEntry(const char* name) {
  void* library = dlopen((GetAppDir() + "libusb2.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  auto entry = reinterpret_cast<Function>(dlsym(library, name));
  dlclose(library);
  return entry;
}

std::unique_ptr<fastdetectworld::FastDetectWorld> theWorld;

// Serves the main thread without pause until `done` holds.
bool ServeUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
  for (;;) {
    {
      std::lock_guard lock(*DeviceLock);
      if (done()) return true;
    }
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents();
    std::this_thread::yield();
  }
}

void BM_FastDetectWholeCycle(benchmark::State& state) {
  TFastDetectFrame& screen = *theWorld->frame_;
  double scanSeconds = 0;
  std::size_t panels = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    theWorld->PressStartStop();
    if (!ServeUntil([&] { return !screen.ScanThread; })) return state.SkipWithError("the scan does not end");
    scanSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (!ServeUntil([&] { return !screen.SearchThread; })) return state.SkipWithError("the search does not end");
    panels = screen.ResultPanels().size();
    state.PauseTiming();
    if (screen.Running) theWorld->PressStartStop();  // back to idle
    state.ResumeTiming();
  }
  if (!DeviceOk) return state.SkipWithError("the instrument was lost");
  state.counters["scan_ms"] = scanSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["result_panels"] = static_cast<double>(panels);
}
BENCHMARK(BM_FastDetectWholeCycle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

bool SetUp(std::string& error) {
  theWorld = std::make_unique<fastdetectworld::FastDetectWorld>();
  if (!theWorld->Build(error)) return false;
  const auto probe = SimulatorEntry<void (*)(double)>("SimSetProbePosition");
  if (probe == nullptr) {
    error = "no simulator beside the benchmark";
    return false;
  }
  probe(1.0);  // the hidden bug near
  theWorld->EnterScreen();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!benchsupport::EnsureDisplay(argc, argv)) return 1;
  setenv("ORVEX_SIM_TIMING", "instant", 0);
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string error;
  if (!SetUp(error)) {
    std::fprintf(stderr, "fastdetect_bench: %s\n", error.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const bool ended = theWorld->Dismantle();
  theWorld.reset();
  return ended ? 0 : 1;
}
