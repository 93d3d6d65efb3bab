// Comparing fingerprints profile by profile, the run middles and the zoom's
// peak, on small hand-made profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/search/finger_comparison.h"

namespace {

// The bins of row 4 that are marked.
std::vector<int> Marks(const DigitalBuffer& rows) {
  // Counts any nonzero bin, so negative values would be marks too, unlike the screen test's
  // Marked, which counts only values above 0.
  std::vector<int> bins;
  for (int i = 0; i < static_cast<int>(rows.Count); ++i)
    if (rows.Rows[4][i] != 0) bins.push_back(i);
  return bins;
}

// A comparison without smoothing over `bins` bins, so each bin stands alone.
ProfileComparison Unsmoothed(int bins, bool skipUnswept, bool middles, int near = 750) {
  // Fills ProfileComparison in its field order. ThresholdEdges shows the boundary at `near`: bins
  // below it need a rise of more than 50 and bins from it on need more than 20.
  return {bins, 0, near, 50, 20, skipUnswept, middles};
}

// One bin of a flat profile at 100 is changed on either side, and `marked` says whether the
// comparison must flag it.
struct ThresholdCase {
  const char* name;
  int bin;
  int stored;
  int newer;
  bool marked;
};

// Lets gtest print the case by its name instead of as raw bytes.
void PrintTo(const ThresholdCase& c, std::ostream* out) { *out << c.name; }

class ThresholdEdges : public testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdEdges, MarkOnlyWhereTheNewerProfileExceedsTheStoredOneByMore) {
  const ThresholdCase c = GetParam();
  // Every other bin is equal on both sides, so only c.bin can differ.
  std::vector<std::uint8_t> stored(1000, 100), newer(1000, 100);
  stored[c.bin] = static_cast<std::uint8_t>(c.stored);
  newer[c.bin] = static_cast<std::uint8_t>(c.newer);
  DigitalBuffer rows(1000);
  CompareProfile(newer.data(), stored.data(), Unsmoothed(1000, true, false), rows);
  EXPECT_EQ(Marks(rows), c.marked ? std::vector<int>{c.bin} : std::vector<int>{});
  // Whatever the mark, rows 1 and 6 carry the stored level at that bin and row 5 the newer one.
  EXPECT_EQ(rows.Rows[1][c.bin], c.stored);
  EXPECT_EQ(rows.Rows[5][c.bin], c.newer);
  EXPECT_EQ(rows.Rows[6][c.bin], c.stored);
}

// Each threshold is strict: 151 marks but 150 does not below 750, and 121 marks but 120 does not
// from 750 on. A zero on either side counts as unswept and, with skipUnswept set, never marks;
// neither does a drop.
INSTANTIATE_TEST_SUITE_P(
    Bins, ThresholdEdges,
    testing::Values(ThresholdCase{"Bin749NeedsMoreThan50", 749, 100, 151, true},
                    ThresholdCase{"Bin749At50DoesNotMark", 749, 100, 150, false},
                    ThresholdCase{"Bin750NeedsMoreThan20", 750, 100, 121, true},
                    ThresholdCase{"Bin750At20DoesNotMark", 750, 100, 120, false},
                    ThresholdCase{"AnUnsweptStoredBinNeverMarks", 800, 0, 255, false},
                    ThresholdCase{"AnUnsweptNewerBinNeverMarks", 800, 100, 0, false},
                    ThresholdCase{"AWeakerNewerBinDoesNotMark", 800, 200, 100, false}),
    [](const testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

TEST(FingerComparison, TheComparisonScreenComparesUnsweptBinsAndKeepsWholeRuns) {
  std::vector<std::uint8_t> stored(1000, 0), newer(1000, 0);
  for (int i = 800; i < 804; ++i) newer[i] = 200;
  DigitalBuffer rows(1000);
  // With skipUnswept false, a stored profile of all zeros still compares. With middles off, all
  // four bins of the run 800..803 are marked.
  CompareProfile(newer.data(), stored.data(), Unsmoothed(1000, false, false), rows);
  EXPECT_EQ(Marks(rows), (std::vector<int>{800, 801, 802, 803}));
}

TEST(FingerComparison, TheRecordingScreenReducesEachRunToItsMiddleAndDropsOneOpenAtTheEnd) {
  std::vector<std::uint8_t> stored(1000, 100), newer(1000, 100);
  // The middle is (b + e) / 2 with e one past the run: (800 + 805) / 2 = 802 in integer division.
  for (int i = 800; i < 805; ++i) newer[i] = 200;  // b = 800, e = 805: middle 802
  for (int i = 995; i < 1000; ++i) newer[i] = 200;  // still open at the last bin
  DigitalBuffer rows(1000);
  // The run 995..999 reaches the last bin with no end, so it is dropped and only 802 remains.
  CompareProfile(newer.data(), stored.data(), Unsmoothed(1000, true, true), rows);
  EXPECT_EQ(Marks(rows), std::vector<int>{802});
}

TEST(FingerComparison, TheRealProfilesSmoothBeforeTheyCompare) {
  // One strong analog bin alone: 17 bins of smoothing spread it below the
  // threshold; five of them stand out.
  std::vector<std::uint8_t> stored(150000, 70), newer(150000, 70);
  newer[20000] = 255;
  DigitalBuffer rows(150000);
  // kRecordingAnalog smooths and then reduces runs to their middle. One high bin alone gives no
  // mark at all.
  CompareProfile(newer.data(), stored.data(), kRecordingAnalog, rows);
  EXPECT_TRUE(Marks(rows).empty());
  for (int i = 30000; i < 30005; ++i) newer[i] = 255;
  CompareProfile(newer.data(), stored.data(), kRecordingAnalog, rows);
  // Five neighbouring high bins survive the smoothing, and their run is reduced to the single
  // middle 30002.
  EXPECT_EQ(Marks(rows), std::vector<int>{30002});
}

// `values` feeds MarkRunMiddles, `open` says what happens to a run still open at the end, and
// `middles` lists the points expected at 255.
struct RunCase {
  const char* name;
  std::vector<float> values;
  OpenRun open;
  std::vector<int> middles;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class RunMiddles : public testing::TestWithParam<RunCase> {};

TEST_P(RunMiddles, MarkTheMiddleOfEachRun) {
  const RunCase& c = GetParam();
  // Every point starts at 7, so a point the function never writes is caught, because only 0 and
  // 255 are accepted.
  std::vector<float> out(c.values.size(), 7.0f);
  MarkRunMiddles(c.values.data(), out.data(), static_cast<int>(c.values.size()), c.open);
  std::vector<int> marked;
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    if (out[i] == 255.0f) marked.push_back(i);
    else EXPECT_EQ(out[i], 0.0f) << i;
  }
  EXPECT_EQ(marked, c.middles);
}

// {0,1,1,1,0,0} has b = 1 and e = 4, giving middle 2. {1,1,0,0,1,0} gives (0+2)/2 = 1 and (4+5)/2
// = 4. An open run 2..4 is marked at (2+5)/2 = 3 when allowed, but not when it sits only on the
// last point.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunMiddles,
    testing::Values(RunCase{"OneRun", {0, 1, 1, 1, 0, 0}, OpenRun::Dropped, {2}},
                    RunCase{"TwoRuns", {1, 1, 0, 0, 1, 0}, OpenRun::Dropped, {1, 4}},
                    RunCase{"OpenRunDropped", {0, 0, 1, 1, 1}, OpenRun::Dropped, {}},
                    RunCase{"OpenRunMarked", {0, 0, 1, 1, 1}, OpenRun::MarkedUnlessOnLastPoint, {3}},
                    RunCase{"RunOnTheLastPointOnly", {0, 0, 0, 0, 1}, OpenRun::MarkedUnlessOnLastPoint, {}},
                    RunCase{"RunFromPointZero", {1, 1, 1, 0, 0}, OpenRun::Dropped, {1}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A flat zoom of `n` points at 70 with a peak of `width` points at `at`.
std::vector<float> ZoomWithPeaks(int n, std::vector<int> at, int width = 9) {
  // Each peak covers p - width/2 to p + width/2, 9 points for the default, clipped to the zoom's
  // bounds.
  std::vector<float> levels(n, 70.0f);
  for (const int p : at)
    for (int i = p - width / 2; i <= p + width / 2; ++i)
      if (i >= 0 && i < n) levels[i] = 200.0f;
  return levels;
}

TEST(FingerZoomPeak, NoPeakGivesNothing) {
  const std::vector<float> flat(1000, 70.0f);
  EXPECT_EQ(NearestZoomPeak(flat.data(), 1000, 499), std::nullopt);
}

TEST(FingerZoomPeak, TheNearestPeakWinsAndTheLowerOneOnATie) {
  std::vector<float> levels = ZoomWithPeaks(1000, {620, 300});
  // The result is the signed offset from the centre. Peaks at 620 and 300 lie 121 and 199 from
  // 499, so 121 wins. At 399 and 599 both lie 100 away, and the lower one gives -100.
  EXPECT_EQ(NearestZoomPeak(levels.data(), 1000, 499), 121);
  levels = ZoomWithPeaks(1000, {399, 599});
  EXPECT_EQ(NearestZoomPeak(levels.data(), 1000, 499), -100);
}

TEST(FingerZoomPeak, TheDigitalZoomSearchesItsTwoHundredPointsAroundPointOneHundred) {
  const std::vector<float> levels = ZoomWithPeaks(200, {130});
  // The peak at 130 lies 30 points above the centre 100.
  EXPECT_EQ(NearestZoomPeak(levels.data(), 200, 100), 30);
}

TEST(FingerLevels, BytesAreTruncatedAndKeptWithinTheirRange) {
  // LevelByte truncates toward zero, clamps to 0..255 and maps NaN to 0.
  EXPECT_EQ(LevelByte(-40.0f), 0);
  EXPECT_EQ(LevelByte(-0.5f), 0);
  EXPECT_EQ(LevelByte(99.9f), 99);
  EXPECT_EQ(LevelByte(255.0f), 255);
  EXPECT_EQ(LevelByte(300.0f), 255);
  EXPECT_EQ(LevelByte(std::nanf("")), 0);
}

}  // namespace
