// The VLF worker's peak search and level scale, and the search tones it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_search_tones.h"
#include "src/instrument/systemmath_tones.h"
#include "src/instrument/threads_vlf_peaks.h"

namespace {

constexpr int kPoints = 500;

// Collects the indices of the nonzero entries of one row in ascending order, so the result can be
// compared directly with the vector that FindPeaks returns.
std::vector<int> MarksOf(const DigitalBuffer& rows, int row) {
  std::vector<int> points;
  for (int i = 0; i < static_cast<int>(rows.Count); ++i)
    if (rows.Rows[row][i] != 0.0f) points.push_back(i);
  return points;
}

TEST(VlfLevels, ScaleAgainstThePreviousMean) {
  // These expectations fit (level − mean + 10) × 3 limited to 0..255. For example, 60 at mean 70
  // gives 0, 70 gives 30, and 145 gives 85 × 3 = 255.
  EXPECT_EQ(vlfpeaks::NormalisedLevel(60, 70), 0.0f);   // mean - 10
  EXPECT_EQ(vlfpeaks::NormalisedLevel(50, 70), 0.0f);   // below: limited
  EXPECT_EQ(vlfpeaks::NormalisedLevel(145, 70), 255.0f);  // 75 above the mean
  EXPECT_EQ(vlfpeaks::NormalisedLevel(200, 70), 255.0f);
  EXPECT_EQ(vlfpeaks::NormalisedLevel(70, 70), 30.0f);
  EXPECT_EQ(vlfpeaks::NormalisedLevel(0, 0), 30.0f);  // the first sweep: mean 0
}

// Over a floor of 30, the runs 98–102 and 300–310 have middles 100 and 305. Row 4 receives exactly
// those marks, and the old mark in row 5 is cleared.
TEST(VlfPeaks, EveryRunOfRaisedLevelsGivesItsMiddle) {
  DigitalBuffer rows(kPoints);
  for (int i = 0; i < kPoints; ++i) rows.Rows[0][i] = 30.0f;
  for (int i = 98; i <= 102; ++i) rows.Rows[0][i] = 200.0f;
  for (int i = 300; i <= 310; ++i) rows.Rows[0][i] = 120.0f;
  rows.Rows[5][40] = 255.0f;  // an old mark goes
  const std::vector<int> peaks = vlfpeaks::FindPeaks(rows);
  ASSERT_EQ(peaks.size(), 2u);
  EXPECT_NEAR(peaks[0], 100, 1);
  EXPECT_NEAR(peaks[1], 305, 1);
  EXPECT_EQ(MarksOf(rows, 4), peaks);
  EXPECT_TRUE(MarksOf(rows, 5).empty());
  // Row 1 lies one level above its smoothing.
  EXPECT_FLOAT_EQ(rows.Rows[1][200], 31.0f);
  EXPECT_FLOAT_EQ(rows.Rows[2][200], 30.0f);
}

// With a level of 90 at every point nothing rises, so there are no peaks and row 3 stays unmarked.
TEST(VlfPeaks, FlatSweepHasNoPeak) {
  DigitalBuffer rows(kPoints);
  for (int i = 0; i < kPoints; ++i) rows.Rows[0][i] = 90.0f;
  EXPECT_TRUE(vlfpeaks::FindPeaks(rows).empty());
  EXPECT_TRUE(MarksOf(rows, 3).empty());
}

struct RunCase {
  const char* name;
  std::vector<std::pair<int, int>> runs;  // first and last point of each run of marks
  std::vector<int> middles;
};

void PrintTo(const RunCase& value, std::ostream* out) { *out << value.name; }

class VlfRuns : public testing::TestWithParam<RunCase> {};

// Each listed run is set to 255 on a zero row, and RunMiddles must return one middle per run in
// order.
TEST_P(VlfRuns, MiddleOfEachRun) {
  std::vector<float> marks(kPoints, 0.0f);
  for (const auto& [first, last] : GetParam().runs)
    for (int i = first; i <= last; ++i) marks[i] = 255.0f;
  EXPECT_EQ(vlfpeaks::RunMiddles(marks.data(), kPoints), GetParam().middles);
}

// For example, 100–104 ends at 105, giving (105 + 100) / 2 = 102, and 0–9 gives (10 + 0) / 2 = 5.
// A run reaching point 499 takes 499 as its end, so 490–499 gives 494 and 498–499 gives 498. A run
// that only begins at point 499 gives no middle.
INSTANTIATE_TEST_SUITE_P(
    Cases, VlfRuns,
    testing::Values(RunCase{"None", {}, {}},
                    // The end is the first point after the run: (k + start) / 2.
                    RunCase{"Inside", {{100, 104}}, {102}}, RunCase{"OnePoint", {{200, 200}}, {200}},
                    RunCase{"OpenAtTheStart", {{0, 9}}, {5}},
                    RunCase{"ReachingTheLastPoint", {{490, 499}}, {494}},
                    RunCase{"OpeningAtTheLastPoint", {{300, 301}, {499, 499}}, {301}},
                    RunCase{"Several", {{10, 12}, {50, 60}, {498, 499}}, {11, 55, 498}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(VlfPeaks, TransmitterMarkStaysInsideTheBuffer) {
  DigitalBuffer rows(kPoints);
  // These expectations fit a mark of centre ± 6 clipped to the row: centre 3 gives points 0..9,
  // and centre 498 gives 492..499, which is 8 points.
  vlfpeaks::MarkTransmitter(rows, 3);
  std::vector<int> expected;
  for (int i = 0; i <= 9; ++i) expected.push_back(i);
  EXPECT_EQ(MarksOf(rows, 5), expected);
  DigitalBuffer top(kPoints);
  vlfpeaks::MarkTransmitter(top, kPoints - 2);
  EXPECT_EQ(MarksOf(top, 5).size(), 8u);
}

// A segment of offset-binary samples: a tone of `hz` at `amplitude` over
// seeded noise of `noise`.
std::vector<std::uint16_t> Segment(double hz, double amplitude, double noise) {
  // Each call restarts from the same seed, so every segment carries identical noise. The top 24
  // bits of the seed, divided by 2^24, give a value in [0, 1), which is scaled to ±noise. The tone
  // assumes 22050 samples per second and is offset to centre on 32768.
  std::vector<std::uint16_t> samples(TonePeakFinder::kSegmentSamples);
  std::uint32_t seed = 12345;
  for (int k = 0; k < TonePeakFinder::kSegmentSamples; ++k) {
    seed = seed * 1664525u + 1013904223u;
    const double hiss = noise * ((seed >> 8) / 16777216.0 - 0.5) * 2.0;
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * k / 22050.0) + hiss;
    samples[k] = static_cast<std::uint16_t>(std::lround(32768.0 + v));
  }
  return samples;
}

TEST(SearchTones, PeakFoundOnlyWellAboveTheMean) {
  TonePeakFinder finder;
  for (int k = 0; k < kSearchToneCount; ++k) {
    const auto tone = Segment(SearchToneHz(k), 8000, 500);
    // Each search tone at amplitude 8000 over noise 500 must be reported. Noise of 3000 alone must
    // return 0 at the same threshold of 70.
    EXPECT_TRUE(ToneHeard(finder.Find(tone.data(), 70.0), SearchToneHz(k))) << SearchToneHz(k);
  }
  const auto hiss = Segment(1200, 0, 3000);
  EXPECT_EQ(finder.Find(hiss.data(), 70.0), 0);
  // The view: levels around 128, the spectrum's peak at the tone.
  const auto tone = Segment(1600, 8000, 0);
  finder.Find(tone.data(), 70.0);
  EXPECT_NEAR(finder.Levels()[0], 128.0f, 1.0f);
  int peak = 10;
  // The peak search starts at bin 10, so bins 0–9 take no part in it.
  for (int m = 10; m < 1024; ++m)
    if (finder.Spectrum()[m] > finder.Spectrum()[peak]) peak = m;
  EXPECT_TRUE(ToneHeard(peak, 1600));
}

TEST(SearchTones, SequenceFadesEachToneAndEndsAtSilence) {
  const auto sequence = MakeSearchToneSequence();
  ASSERT_EQ(sequence->Count, static_cast<std::uint32_t>(kSearchToneCount * kSearchToneSamples));
  // Stored in the instrument's byte order: swap back to read.
  auto sample = [&](int k) {
    const std::uint16_t v = sequence->Samples[k];
    // The lambda swaps the two bytes back and removes the 32768 offset, so silence reads 0. The
    // final sample must be exactly 0, each tone must start within 2 of it, and samples 1000–1099
    // of the first tone must exceed 10000.
    return static_cast<int>(static_cast<std::uint16_t>((v << 8) | (v >> 8))) - 32768;
  };
  EXPECT_EQ(sample(kSearchToneCount * kSearchToneSamples - 1), 0);
  EXPECT_LE(std::abs(sample(0)), 2);
  EXPECT_LE(std::abs(sample(kSearchToneSamples)), 2);  // the second tone fades in again
  int loudest = 0;
  for (int k = 1000; k < 1100; ++k) loudest = std::max(loudest, std::abs(sample(k)));
  EXPECT_GT(loudest, 10000);
}

}  // namespace
