#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The fixed grid of the wide sweeps: bin k holds the level at k x 50 kHz, and
// 300000 bins reach 15 GHz. A point of a segment swept from `start` in steps
// of `step` covers step / 50 kHz bins (20 at 1 MHz, 2 at 100 kHz, at least
// one); smaller steps put several points into one bin, and the last one
// written stays.
//
// Positions are worked in double precision and snapped to the grid, so a
// segment start that is a multiple of 50 kHz lands on its exact bin at any
// frequency up to 15 GHz.
class WideBinGrid {
 public:
  static constexpr double kBinWidth = 50000.0;
  static constexpr int kBins = 300000;

  WideBinGrid(double start, double step)
      : first_(std::max(start, 0.0) / kBinWidth),
        perPoint_(step / kBinWidth),
        copies_(std::max(1, static_cast<int>(std::ceil(perPoint_ - kSnap)))) {}

  // The first bin of point i (segments start at 0 Hz or above).
  std::int64_t FirstBin(int i) const { return static_cast<std::int64_t>(first_ + i * perPoint_ + kSnap); }
  int Copies() const { return copies_; }

  // Calls write(point, from, to) with the bins [from, to) of each point
  // 0 .. points - 1 that lie below `count`.
  template <typename Write>
  void ForEachSpan(int points, std::uint32_t count, Write&& write) const {
    for (int i = 0; i < points; ++i) {
      const std::int64_t from = FirstBin(i);
      if (from >= count) return;  // the later points lie further up
      const std::int64_t to = std::min<std::int64_t>(from + copies_, count);
      write(i, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
    }
  }
  // Calls write(point, bin) for every bin of those spans.
  template <typename Write>
  void ForEachBin(int points, std::uint32_t count, Write&& write) const {
    ForEachSpan(points, count, [&](int i, std::uint32_t from, std::uint32_t to) {
      for (std::uint32_t bin = from; bin < to; ++bin) write(i, bin);
    });
  }

  // The bin of frequency f (trunc(f / 50 kHz), snapped); 0 below 0 Hz.
  static std::int64_t BinOf(double frequency) {
    return frequency > 0 ? static_cast<std::int64_t>(frequency / kBinWidth + kSnap) : 0;
  }

 private:
  // Far below one bin, far above the rounding error of a double at 15 GHz.
  static constexpr double kSnap = 1e-6;

  double first_;
  double perPoint_;
  int copies_;
};

inline constexpr int kIntensityColumns = 1000;

// One waterfall line of the bins between `start` and `stop` (Hz), level(bin)
// giving each bin's level: with at most 1000 bins each is repeated over the
// columns it covers, with more each column holds the largest level of its bins.
template <typename BinLevel>
void BuildIntensityLine(double start, double stop, BinLevel&& level, std::array<float, kIntensityColumns>& line) {
  const std::int64_t first = WideBinGrid::BinOf(start);
  const std::int64_t last = WideBinGrid::BinOf(stop);
  const std::int64_t n = last - first;
  if (n <= kIntensityColumns) {
    for (int p = 0; p < kIntensityColumns; ++p)
      line[p] = level(static_cast<std::int64_t>(static_cast<double>(n) * 0.001 * p + static_cast<double>(first)));
    return;
  }
  const double columnsPerBin = static_cast<double>(kIntensityColumns) / static_cast<double>(n);
  int column = -1;
  for (std::int64_t k = first; k < last; ++k) {
    const int c = static_cast<int>(columnsPerBin * static_cast<double>(k - first));
    const float value = level(k);
    if (c != column) {
      column = c;
      line[c] = value;
    } else if (value > line[c]) {
      line[c] = value;
    }
  }
}
