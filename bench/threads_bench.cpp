// The program's side of one sweep cycle of the worker threads, against the
// simulated instrument in instant timing (beside the binary as libusb2.so):
// a 10 MHz cycle and a wide pass over 0 to 15 GHz at 1 MHz (15 segments of
// 1000 points into 300000 bins). Each is measured whole and with only its
// instrument calls; the difference is the threads' own cost. The binning of
// a pass is measured alone as well.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/fastest_run.h"
#include "platform/core/critical_section.h"
#include "src/instrument/inout.h"
#include "src/instrument/threads.h"
#include "src/services/app_dir.h"

namespace {

using benchsupport::FastestRunReporter;
using benchsupport::Repeated;

constexpr double kCentre = 100e6;
constexpr double kWideStop = 15e9;
constexpr double kWideStep = 1e6;
constexpr int kWideSegments = 15;

// The threads' cycles, run on the benchmark's own thread.
class NarrowCycle : public Sweep10MhzThread {
 public:
  NarrowCycle() {
    StartFrequency = 22.3e6;
    StopFrequency = 32.3e6;
    StepFrequency = 1e4;
    Mirror = true;
    Levels = std::make_shared<NormalBuffer>(kPoints);
  }
  using Sweep10MhzThread::RunCycle;

 protected:
  void Body() override {}
};

class WidePass : public SweepWideThread {
 public:
  explicit WidePass(double step) {
    Levels = std::make_shared<NormalBuffer>(WideBinGrid::kBins);
    PendingStop.store(kWideStop);
    PendingStep.store(step);
    RaiseRequest(SettingsRequest);
    RunPass();  // takes the settings
  }
  using SweepWideThread::RunPass;
  void WriteAllSegments() {
    for (int s = 0; s < kWideSegments; ++s) WriteSegment(s * kSegmentPoints * StepFrequency);
  }

 protected:
  void Body() override {}
};

void BM_NarrowCycleWithInstrument(benchmark::State& state) {
  NarrowCycle cycle;
  for (auto _ : state) benchmark::DoNotOptimize(cycle.RunCycle());
}

void BM_NarrowInstrumentCallsOnly(benchmark::State& state) {
  std::uint8_t levels[1000];
  for (auto _ : state) {
    double end = 0;
    std::uint8_t port = 0, module = 0;
    benchmark::DoNotOptimize(Hardware->SelectChannel(0) &&
                             Hardware->SweepWide(1000, 0, 22.3e6, 1e4, 8e7, 4, end, levels) &&
                             Hardware->I2CReadByte(0x24, &module) && Hardware->I2CReadFromStart(0x70, &port) &&
                             Hardware->SetFrontEnd(true, true, true, true, false, false, true));
  }
}

void BM_WidePassWithInstrument(benchmark::State& state) {
  WidePass pass(kWideStep);
  for (auto _ : state) benchmark::DoNotOptimize(pass.RunPass());
}

void BM_WideSweepsOnly(benchmark::State& state) {
  std::uint8_t levels[1000];
  for (auto _ : state) {
    for (int s = 0; s < kWideSegments; ++s)
      benchmark::DoNotOptimize(Hardware->Sweep(1000, 0, levels, kWideStep, s * 1000 * kWideStep));
  }
}

// The binning of one pass; the argument is the step in kHz.
void BM_WidePassBinning(benchmark::State& state) {
  WidePass pass(static_cast<double>(state.range(0)) * 1e3);
  for (auto _ : state) pass.WriteAllSegments();
}

BENCHMARK(BM_NarrowCycleWithInstrument)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_NarrowInstrumentCallsOnly)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_WidePassWithInstrument)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_WideSweepsOnly)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_WidePassBinning)->Arg(1000)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

void PrintProgramSide(const std::map<std::string, double>& micros, const char* what, const std::string& whole,
                      const std::string& instrument) {
  const auto w = micros.find(whole);
  const auto i = micros.find(instrument);
  if (w == micros.end() || i == micros.end()) return;
  std::printf("%s: %.1f us per pass with the simulator, %.1f us of it in instrument calls, program side %.1f us\n",
              what, w->second, i->second, w->second - i->second);
}

// One carrier in the 10 MHz window and one in the wide range, nothing that
// changes with time: the simulator's cost per call stays the same over a run.
constexpr char kScene[] =
    "[scene]\ntiming = instant\n"
    "[transmitter narrow]\nfrequency = 101 MHz\nlevel = 40 dB\n"
    "[transmitter wide]\nfrequency = 9800 MHz\nlevel = 40 dB\n";

bool LoadScene() {
  void* library = dlopen((GetAppDir() + "libusb2.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  using LoadSceneText = int (*)(const char*, const char*, char*, int);
  const auto load = reinterpret_cast<LoadSceneText>(dlsym(library, "SimLoadSceneText"));
  char message[256] = {};
  const bool loaded = load != nullptr && load(kScene, "threads_bench", message, sizeof(message)) == 1;
  if (!loaded) std::fprintf(stderr, "threads_bench: %s\n", message);
  dlclose(library);
  return loaded;
}

// The simulator beside the binary with its own scene, the instrument tuned
// as the spectrum view tunes it.
bool SetUpInstrument() {
  DeviceLock = new platform::CriticalSection;
  Hardware = new IOControl(0);
  return LoadScene() && Hardware->Init() && Hardware->InitSpectrumMode() && Hardware->SetFrequency(kCentre) &&
         Hardware->SelectIfFilter(3);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!SetUpInstrument()) {
    std::fprintf(stderr, "threads_bench: the simulated instrument does not answer\n");
    return 1;
  }
  FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintProgramSide(reporter.micros, "10 MHz sweep cycle", "BM_NarrowCycleWithInstrument",
                   "BM_NarrowInstrumentCallsOnly");
  PrintProgramSide(reporter.micros, "wide pass 0-15 GHz at 1 MHz", "BM_WidePassWithInstrument", "BM_WideSweepsOnly");
  for (const int step : {1000, 100, 50}) {
    const auto binning = reporter.micros.find("BM_WidePassBinning/" + std::to_string(step));
    if (binning != reporter.micros.end())
      std::printf("binning of 15 segments at %d kHz: %.1f us\n", step, binning->second);
  }
  delete Hardware;
  delete DeviceLock;
  return 0;
}
