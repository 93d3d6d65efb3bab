// The search for played tones in a recorded segment: which peak bins count
// as which tone, and which segments have a peak at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "src/instrument/systemmath_tones.h"

namespace {

constexpr int kSamples = TonePeakFinder::kSegmentSamples;

// A segment as the instrument records it: offset binary, `amplitude` of
// full scale at `hz` plus seeded noise of `noise` (standard deviation).
std::vector<std::uint16_t> Segment(double hz, double amplitude, double noise, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, noise);
  std::vector<std::uint16_t> samples(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double v = amplitude * std::sin(2 * std::numbers::pi * hz * i / 22050.0) + gauss(random);
    samples[i] = static_cast<std::uint16_t>(std::clamp(32768.0 + v * 32767.0, 0.0, 65535.0));
  }
  return samples;
}

struct ToneBins {
  double hz;
  std::vector<int> bins;  // accepted bins
};

void PrintTo(const ToneBins& value, std::ostream* out) { *out << value.hz << " Hz"; }

class ToneBinTest : public testing::TestWithParam<ToneBins> {};

TEST_P(ToneBinTest, ATonesPeakLiesWithinOneBinOfHzTimes0093) {
  const ToneBins& tone = GetParam();
  for (int bin = tone.bins.front() - 3; bin <= tone.bins.back() + 3; ++bin) {
    const bool accepted = std::find(tone.bins.begin(), tone.bins.end(), bin) != tone.bins.end();
    EXPECT_EQ(ToneHeard(bin, tone.hz), accepted) << "bin " << bin;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SearchTonesAndHarmonics, ToneBinTest,
    testing::Values(ToneBins{1200, {111, 112}}, ToneBins{1400, {130, 131}}, ToneBins{1600, {148, 149}},
                    ToneBins{1800, {167, 168}}, ToneBins{2000, {185, 186, 187}}, ToneBins{2400, {223, 224}},
                    ToneBins{2800, {260, 261}}, ToneBins{3200, {297, 298}}, ToneBins{3600, {334, 335}},
                    ToneBins{4000, {371, 372, 373}}),
    [](const auto& info) { return std::to_string(static_cast<int>(info.param.hz)); });

TEST(TonePeakFinderTest, AClearToneIsFoundInItsBin) {
  TonePeakFinder finder;
  for (double hz : {1200.0, 1400.0, 1600.0, 1800.0, 2000.0, 2400.0, 4000.0}) {
    const std::vector<std::uint16_t> segment = Segment(hz, 0.2, 0.01);
    EXPECT_TRUE(ToneHeard(finder.Find(segment.data(), 50.0), hz)) << hz;
  }
}

TEST(TonePeakFinderTest, NoiseOrAToneLostInItHasNoPeak) {
  TonePeakFinder finder;
  const std::vector<std::uint16_t> noise = Segment(1200, 0.0, 0.1);
  EXPECT_EQ(finder.Find(noise.data(), 50.0), 0);
  const std::vector<std::uint16_t> faint = Segment(1200, 0.05, 0.1);
  EXPECT_EQ(finder.Find(faint.data(), 50.0), 0);
  // The same faint tone stands out against a lower threshold.
  EXPECT_TRUE(ToneHeard(finder.Find(faint.data(), 3.0), 1200));
}

TEST(TonePeakFinderTest, LevelsAndSpectrumAreThoseTheSoundDisplayShows) {
  TonePeakFinder finder;
  std::vector<std::uint16_t> silence(kSamples, 0x8000);
  silence[0] = 0x8100;  // one step of 256 above silence
  finder.Find(silence.data(), 50.0);
  EXPECT_FLOAT_EQ(finder.Levels()[0], 228.0f);  // (0x81 - 128) x 100 + 128
  EXPECT_FLOAT_EQ(finder.Levels()[1], 128.0f);
  // Only the first 1024 samples differ from a constant: the transform of
  // the last 2048 sees 128 everywhere, windowed: a line at bin 0 only.
  EXPECT_GT(finder.Spectrum()[0], 1000.0f);
  EXPECT_LT(finder.Spectrum()[10], finder.Spectrum()[0] * 0.01f);
}

}  // namespace
