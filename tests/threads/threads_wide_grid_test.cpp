// The 50 kHz grid of the wide sweeps and the waterfall line built from it.
#include <gtest/gtest.h>

#include <vector>

#include "src/instrument/threads_wide_bins.h"

namespace {

struct Span {
  int point;
  std::uint32_t from, to;
  bool operator==(const Span&) const = default;
};

std::vector<Span> Spans(double start, double step, int points, std::uint32_t count = WideBinGrid::kBins) {
  std::vector<Span> spans;
  WideBinGrid(start, step).ForEachSpan(points, count, [&](int i, std::uint32_t from, std::uint32_t to) {
    spans.push_back({i, from, to});
  });
  return spans;
}

TEST(WideBinGrid, StepsFillTheirBinsAndSmallerStepsShareOne) {
  EXPECT_EQ(Spans(100e6, 1e6, 2), (std::vector<Span>{{0, 2000, 2020}, {1, 2020, 2040}}));
  EXPECT_EQ(Spans(100e6, 1e5, 2), (std::vector<Span>{{0, 2000, 2002}, {1, 2002, 2004}}));
  EXPECT_EQ(Spans(100e6, 5e4, 2), (std::vector<Span>{{0, 2000, 2001}, {1, 2001, 2002}}));
  // 25 kHz: two points to a bin, the later one written last.
  EXPECT_EQ(Spans(100e6, 2.5e4, 3), (std::vector<Span>{{0, 2000, 2001}, {1, 2000, 2001}, {2, 2001, 2002}}));
}

TEST(WideBinGrid, SegmentStartsLandOnTheirExactBinUpTo15GHz) {
  // In single precision these starts fall short of their bin by a fraction.
  for (const double start : {9.75e9, 9.8e9, 10.05e9, 14.9e9}) {
    const auto bin = static_cast<std::uint32_t>(start / 50000.0 + 0.5);
    const std::vector<Span> spans = Spans(start, 5e4, 3);
    ASSERT_EQ(spans.size(), 3u) << start;
    EXPECT_EQ(spans[0].from, bin) << start;
    EXPECT_EQ(spans[2].from, bin + 2) << start;
  }
}

TEST(WideBinGrid, BinsPastTheBufferAreDropped) {
  const std::vector<Span> spans = Spans(14.5e9, 1e6, 1000);
  ASSERT_EQ(spans.size(), 500u);
  EXPECT_EQ(spans.back(), (Span{499, 299980, 300000}));
  EXPECT_EQ(Spans(100e6, 1e6, 5, 2010), (std::vector<Span>{{0, 2000, 2010}}));
}

TEST(WideIntensityLine, FewBinsAreRepeatedOverTheColumns) {
  // 500 bins from 1000 MHz: each bin fills two columns.
  std::array<float, kIntensityColumns> line{};
  BuildIntensityLine(1000e6, 1025e6, [](std::int64_t bin) { return static_cast<float>(bin - 20000); }, line);
  for (int p = 0; p < kIntensityColumns; ++p) ASSERT_EQ(line[p], static_cast<float>(p / 2)) << p;
}

TEST(WideIntensityLine, ManyBinsGiveEachColumnItsLargestLevel) {
  // 20000 bins: 20 to a column, the largest in the middle of each.
  std::array<float, kIntensityColumns> line{};
  BuildIntensityLine(
      0, 1000e6, [](std::int64_t bin) { return bin % 20 == 7 ? 200.0f + static_cast<float>(bin / 20) : 1.0f; }, line);
  for (int c = 0; c < kIntensityColumns; ++c) ASSERT_EQ(line[c], 200.0f + static_cast<float>(c)) << c;
}

}  // namespace
