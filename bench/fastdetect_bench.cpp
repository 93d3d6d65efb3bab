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

#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "bench/fastest_run.h"
#include "bench/screen_bench_main.h"
#include "bench/simulator_entry.h"
#include "harness/fast_detect/fast_detect_world.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_fastdetect_evaluation.h"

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

std::unique_ptr<fastdetectworld::FastDetectWorld> theWorld;

void BM_FastDetectWholeCycle(benchmark::State& state) {
  TFastDetectFrame& screen = *theWorld->frame_;
  double scanSeconds = 0;
  std::size_t panels = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    theWorld->PressStartStop();
    if (!benchsupport::ServeUntil([&] { return !screen.ScanThread; }, kTimeoutMs))
      return state.SkipWithError("the scan does not end");
    scanSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (!benchsupport::ServeUntil([&] { return !screen.SearchThread; }, kTimeoutMs))
      return state.SkipWithError("the search does not end");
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
  const auto probe = benchsupport::SimulatorEntry<void (*)(double)>("SimSetProbePosition");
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
  return benchsupport::RunScreenBenchmarks(argc, argv, "fastdetect_bench", SetUp, [] {
    const bool ended = theWorld->Dismantle();
    theWorld.reset();
    return ended;
  });
}
