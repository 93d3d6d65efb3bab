// The hot loops of the acquisition side: the FFT of the sound spectra
// (against FFTW in the same run), the moving averages of the fast-detect
// scan, and the wide-mode peak searches on a full 300000-bin overview.
// After the usual table it prints one summary line per figure.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/fastest_run.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/fft.h"
#include "src/instrument/systemmath_peaksearch.h"
#include "src/instrument/systemmath_smoothing.h"

namespace {

using benchsupport::FastestRunReporter;
using benchsupport::Repeated;

constexpr int kOverviewBins = 300000;
// PrintSmoothing looks its results up by these widths, so a width registered below but missing
// here is never summarised.
constexpr int kSmoothHalfWidths[] = {40, 200, 20, 80, 8, 30};  // those of the fast-detect scan

// A fixed seed gives every run, and both FFTs, the same input, uniform in [-1, 1).
template <typename T>
std::vector<T> RandomSignal(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> level(-1.0, 1.0);
  std::vector<T> values(n);
  for (T& v : values) v = static_cast<T>(level(random));
  return values;
}

// Both FFTs transform in place over separate real and imaginary arrays, and
// both get the input copied back before every transform, so the copy costs
// the same on both sides of the ratio.
template <typename T>
struct FftInput {
  // Seeds 1 and 2 keep the real and imaginary parts different; the work arrays start zeroed and
  // are filled only by Restore.
  explicit FftInput(std::size_t n) : re(RandomSignal<T>(n, 1)), im(RandomSignal<T>(n, 2)), workRe(n), workIm(n) {}
  void Restore() {
    std::memcpy(workRe.data(), re.data(), re.size() * sizeof(T));
    std::memcpy(workIm.data(), im.data(), im.size() * sizeof(T));
  }
  std::vector<T> re, im, workRe, workIm;
};

template <typename T, bool (*Fft)(std::int16_t, int, T*, T*)>
void BM_FftOurs(benchmark::State& state) {
  // The argument is log2 of the length: 9 to 11 give 512 to 2048 points.
  const int m = static_cast<int>(state.range(0));
  FftInput<T> input(std::size_t{1} << m);
  for (auto _ : state) {
    input.Restore();
    Fft(1, m, input.workRe.data(), input.workIm.data());
    // Keeps the compiler from dropping a transform whose result is never read.
    benchmark::DoNotOptimize(input.workRe.data());
  }
}

void BM_FftOursDouble(benchmark::State& state) { BM_FftOurs<double, FftComplexDouble>(state); }
void BM_FftOursFloat(benchmark::State& state) { BM_FftOurs<float, FftComplexFloat>(state); }

// The FFTW calls of one precision.
template <typename T>
struct Fftw;
// One specialisation per precision maps onto the fftw_ or fftwf_ calls, so BM_FftFftw is written
// once for both.
template <>
struct Fftw<double> {
  using Plan = fftw_plan;
  using Dimension = fftw_iodim;
  static constexpr auto PlanSplit = fftw_plan_guru_split_dft;
  static constexpr auto Execute = fftw_execute;
  static constexpr auto Destroy = fftw_destroy_plan;
};
template <>
struct Fftw<float> {
  using Plan = fftwf_plan;
  using Dimension = fftwf_iodim;
  static constexpr auto PlanSplit = fftwf_plan_guru_split_dft;
  static constexpr auto Execute = fftwf_execute;
  static constexpr auto Destroy = fftwf_destroy_plan;
};

template <typename T>
void BM_FftFftw(benchmark::State& state) {
  const int n = 1 << state.range(0);
  FftInput<T> input(n);
  // Length n with input and output strides of 1: contiguous arrays.
  const typename Fftw<T>::Dimension dims{n, 1, 1};
  // Planned before the input is restored: measuring overwrites the arrays.
  const typename Fftw<T>::Plan plan =
      Fftw<T>::PlanSplit(1, &dims, 0, nullptr, input.workRe.data(), input.workIm.data(),
                         input.workRe.data(), input.workIm.data(), FFTW_MEASURE);
  for (auto _ : state) {
    // The plan transforms in place, so every iteration starts from the same input again.
    input.Restore();
    Fftw<T>::Execute(plan);
    benchmark::DoNotOptimize(input.workRe.data());
  }
  Fftw<T>::Destroy(plan);
}

void BM_FftFftwDouble(benchmark::State& state) { BM_FftFftw<double>(state); }
void BM_FftFftwFloat(benchmark::State& state) { BM_FftFftw<float>(state); }

// Runs are named like BM_FftOursDouble/9, the keys that PrintFftRatios builds.
BENCHMARK(BM_FftOursDouble)->DenseRange(9, 11)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_FftFftwDouble)->DenseRange(9, 11)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_FftOursFloat)->DenseRange(9, 11)->Unit(benchmark::kMicrosecond)->Apply(Repeated);
BENCHMARK(BM_FftFftwFloat)->DenseRange(9, 11)->Unit(benchmark::kMicrosecond)->Apply(Repeated);

// Raw levels of a wide sweep: a noisy floor with a carrier every 6000 bins.
std::vector<float> OverviewLevels() {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> noise(0.0f, 12.0f);
  std::vector<float> levels(kOverviewBins);
  for (float& v : levels) v = 40.0f + noise(random);
  // Carriers sit at 3000, 9000, up to 297000, fifty in all; each is a triangle adding 8*(15-|d|),
  // so 120 at its centre falling to 0 at ±15, and the widest reach, 297015, stays inside the
  // 300000 bins.
  for (int p = 3000; p < kOverviewBins; p += 6000)
    for (int d = -15; d <= 15; ++d) levels[p + d] += 8.0f * static_cast<float>(15 - std::abs(d));
  return levels;
}

void BM_SmoothFloats(benchmark::State& state) {
  const std::vector<float> source = OverviewLevels();
  std::vector<float> destination(source.size());
  const int halfWidth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SmoothFloats(source.data(), destination.data(), kOverviewBins, halfWidth);
    benchmark::DoNotOptimize(destination.data());
  }
}

// Run names end in the half-width, as BM_SmoothFloats/40, matching the lookups in PrintSmoothing.
BENCHMARK(BM_SmoothFloats)
    ->Arg(40)->Arg(200)->Arg(20)->Arg(80)->Arg(8)->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Apply(Repeated);

void BM_SearchWMode(benchmark::State& state) {
  const std::vector<float> levels = OverviewLevels();
  const NormalBuffer overview(levels.data(), kOverviewBins);
  for (auto _ : state) {
    // A fresh list each pass, so marks found in earlier passes do not pile up.
    SearchMarkList list;
    SearchWMode(&overview, 150000, 0, &list, 1, kOverviewBins);
    benchmark::DoNotOptimize(list.Count());
  }
}

void BM_FindWModeCenter(benchmark::State& state) {
  const std::vector<float> levels = OverviewLevels();
  const NormalBuffer overview(levels.data(), kOverviewBins);
  for (auto _ : state) {
    // Reset each pass so no pass starts from the previous result.
    int index = 0;
    FindWModeCenter(&overview, 150000, index);
    benchmark::DoNotOptimize(index);
  }
}

BENCHMARK(BM_SearchWMode)->Unit(benchmark::kMillisecond)->Apply(Repeated);
BENCHMARK(BM_FindWModeCenter)->Unit(benchmark::kMillisecond)->Apply(Repeated);

// A size is printed only when both sides ran, since a filter may have skipped one; a ratio above 1
// means ours is slower, e.g. 10 us against 5 us prints 2.00.
void PrintFftRatios(const std::map<std::string, double>& micros) {
  for (const char* precision : {"Double", "Float"}) {
    for (int m = 9; m <= 11; ++m) {
      const std::string suffix = std::string(precision) + "/" + std::to_string(m);
      const auto ours = micros.find("BM_FftOurs" + suffix);
      const auto fftw = micros.find("BM_FftFftw" + suffix);
      if (ours == micros.end() || fftw == micros.end()) continue;
      std::printf("FFT %-6s %4d points: ours %7.2f us, FFTW %7.2f us, ratio ours/FFTW %.2f\n",
                  precision, 1 << m, ours->second, fftw->second, ours->second / fftw->second);
    }
  }
}

void PrintSmoothing(const std::map<std::string, double>& micros) {
  // Zero stands for no run yet; the first run found sets fastest, later ones can only lower it.
  double fastest = 0, slowest = 0;
  for (const int h : kSmoothHalfWidths) {
    const auto run = micros.find("BM_SmoothFloats/" + std::to_string(h));
    if (run == micros.end()) continue;
    // The figures are microseconds: 3000 us prints as 3.000 ms and, over 300000 points, 3e6 ns /
    // 300000 = 10.00 ns per point.
    std::printf("SmoothFloats %d points, half-width %3d: %.3f ms (%.2f ns per point)\n", kOverviewBins, h,
                run->second / 1e3, run->second * 1e3 / kOverviewBins);
    fastest = fastest == 0 ? run->second : std::min(fastest, run->second);
    slowest = std::max(slowest, run->second);
  }
  // Skipped when no smoothing run was found.
  if (fastest > 0)
    std::printf("SmoothFloats cost over the half-widths: slowest / fastest %.2f\n", slowest / fastest);
}

void PrintSearches(const std::map<std::string, double>& micros) {
  for (const char* name : {"SearchWMode", "FindWModeCenter"}) {
    const auto run = micros.find(std::string("BM_") + name);
    if (run != micros.end())
      std::printf("%s on %d bins: %.3f ms\n", name, kOverviewBins, run->second / 1e3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown flags end the program with 1 before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Flushed so the summary lines come after the benchmark table.
  std::fflush(stdout);
  PrintFftRatios(reporter.micros);
  PrintSmoothing(reporter.micros);
  PrintSearches(reporter.micros);
  return 0;
}
