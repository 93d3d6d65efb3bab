// The locating threads' arithmetic: the probe's value table and smoothing,
// the tracking runs, the clock of the probe pot, the digital evaluation and
// the pulse peak.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "src/instrument/threads_locate.h"
#include "src/instrument/threads_sonar.h"

namespace {

TEST(ProbeValueTable, RunsThroughItsKnotsAndHalfwayBetweenThem) {
  const auto& table = ProbeThread::ValueTable();
  EXPECT_DOUBLE_EQ(table[0], 1);
  EXPECT_DOUBLE_EQ(table[10], 10);
  EXPECT_DOUBLE_EQ(table[20], 15);
  EXPECT_DOUBLE_EQ(table[163], 175);
  EXPECT_DOUBLE_EQ(table[171], 200);
  EXPECT_DOUBLE_EQ(table[255], 600);
  for (int i = 1; i < ProbeThread::kTableSize; ++i) EXPECT_GT(table[i], table[i - 1]) << i;
}

TEST(ProbeSmoothing, AReadingAtOrBelowTheFloorLetsTheAverageFallByAnEighth) {
  EXPECT_DOUBLE_EQ(ProbeThread::Smooth(255.0, 48), 255.0 - 255.0 / 8);
  EXPECT_DOUBLE_EQ(ProbeThread::Smooth(255.0, 0), 255.0 - 255.0 / 8);
  EXPECT_DOUBLE_EQ(ProbeThread::Smooth(0.0, 148), 100 * 1.232 / 8);
}

TEST(ProbeBar, StartsFullAndCountsEighthsOfTheAverage) {
  EXPECT_EQ(ProbeThread::BarCount(ProbeThread::kStartAverage), 31u);
  EXPECT_EQ(ProbeThread::BarCount(7.9), 0u);
  EXPECT_EQ(ProbeThread::BarCount(8.0), 1u);
  EXPECT_EQ(ProbeThread::BarCount(-3.0), 0u);
}

// A row of points with levels given at a few places, 0 elsewhere.
std::vector<float> Marks(int n, std::initializer_list<int> marked) {
  std::vector<float> row(static_cast<std::size_t>(n), 0.0f);
  for (int i : marked) row[static_cast<std::size_t>(i)] = locate::kMarked;
  return row;
}

// Runs found in given marks (smoothed above threshold where marked).
locate::TrackingRows RowsMarked(int n, std::initializer_list<int> marked) {
  locate::TrackingRows rows(n);
  const std::vector<float> marks = Marks(n, marked);
  for (int i = 0; i < n; ++i) {
    rows.Smoothed[i] = marks[i] > 0 ? 100.0f : 0.0f;
    rows.Threshold[i] = 50.0f;
  }
  rows.MarkRuns();
  return rows;
}

TEST(TrackingRuns, ARunEndsAtItsFirstUnmarkedPointAndHasItsMiddleHalfway) {
  // Marked at 10 only: the scan goes on at 12, where the run ends; middle 11.
  const auto rows = RowsMarked(40, {10});
  EXPECT_EQ(rows.RunMiddles[11], locate::kMarked);
  EXPECT_EQ(std::count(rows.RunMiddles.begin(), rows.RunMiddles.end(), locate::kMarked), 1);
  // Marked 10 to 19: ends at 20, middle 15.
  const auto wide = RowsMarked(40, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  EXPECT_EQ(wide.RunMiddles[15], locate::kMarked);
}

TEST(TrackingRuns, ARunReachingTheLastPointHasNoMiddle) {
  const auto rows = RowsMarked(20, {16, 17, 18, 19});
  EXPECT_EQ(std::count(rows.RunMiddles.begin(), rows.RunMiddles.end(), locate::kMarked), 0);
  EXPECT_EQ(rows.NearestRunMiddle(), -1);
}

TEST(TrackingRuns, TheNearestMiddleWinsTheLowerSideFirst) {
  locate::TrackingRows rows(40);
  rows.RunMiddles[17] = locate::kMarked;
  rows.RunMiddles[23] = locate::kMarked;
  EXPECT_EQ(rows.NearestRunMiddle(), 17);
  rows.RunMiddles[22] = locate::kMarked;
  EXPECT_EQ(rows.NearestRunMiddle(), 22);
}

TEST(FieldClock, SlowestAtOrBelowTheReferenceAndFallingWithTheLevel) {
  EXPECT_EQ(FieldLocateThread::ClockFromLevel(80, 90), 170);
  EXPECT_EQ(FieldLocateThread::ClockFromLevel(90, 90), 170);
  int last = 171;
  for (double level = 90; level <= 160; level += 5) {
    const int clock = FieldLocateThread::ClockFromLevel(level, 90);
    EXPECT_LT(clock, last) << level;
    last = clock;
  }
  EXPECT_EQ(FieldLocateThread::ClockFromLevel(160, 90), 0);
  // Far above the top the clock stays at its fastest instead of wrapping.
  EXPECT_EQ(FieldLocateThread::ClockFromLevel(250, 90), 0);
  // A reference at or above the top still gives a value in range.
  EXPECT_EQ(FieldLocateThread::ClockFromLevel(200, 170), 0);
}

TEST(DigitalClock, FollowsTheOutputAbove127) {
  EXPECT_EQ(DigFieldLocateThread::ClockFromOutput(0), 170);
  EXPECT_EQ(DigFieldLocateThread::ClockFromOutput(127), 170);
  EXPECT_EQ(DigFieldLocateThread::ClockFromOutput(254), 0);
  EXPECT_EQ(DigFieldLocateThread::ClockFromOutput(1000), 0);
  EXPECT_LT(DigFieldLocateThread::ClockFromOutput(200), DigFieldLocateThread::ClockFromOutput(150));
}

TEST(DigitalGain, MapsTheLevelTo127WithinItsBounds) {
  EXPECT_DOUBLE_EQ(DigFieldLocateThread::GainFor(63.5), 2.0);
  EXPECT_DOUBLE_EQ(DigFieldLocateThread::GainFor(0.5), 127.0);
  EXPECT_DOUBLE_EQ(DigFieldLocateThread::GainFor(1e6), 0.05);
}

TEST(DigitalEvaluation, WeightsTheEdgesAndWrapsAFallingPair) {
  const auto& weights = DigFieldLocateThread::PointWeights();
  EXPECT_DOUBLE_EQ(weights[0], 0.0);
  EXPECT_DOUBLE_EQ(weights[15], 0.5);
  EXPECT_DOUBLE_EQ(weights[50], 1.0);
  EXPECT_DOUBLE_EQ(weights[99], 0.0);

  std::array<std::uint8_t, 2 * DigFieldLocateThread::kPoints> pairs{};
  // Point 50: second byte 20 below the first 70, product -1000.
  pairs[100] = 70;
  pairs[101] = 20;
  DigFieldLocateThread::DigitalRows rows;
  DigFieldLocateThread::Evaluate(pairs.data(), rows);
  EXPECT_EQ(rows.spread[50], -50.0f);
  EXPECT_EQ(rows.product[50], 252.0f);
}

TEST(DigitalEvaluation, ABurstySpreadGivesAHalfSineEnvelopeAndALevel) {
  std::array<std::uint8_t, 2 * DigFieldLocateThread::kPoints> steady{}, bursty{};
  for (int i = 0; i < DigFieldLocateThread::kPoints; ++i) {
    steady[2 * i] = steady[2 * i + 1] = 150;
    bursty[2 * i] = 70;
    bursty[2 * i + 1] = i == 50 ? 200 : 70;
  }
  DigFieldLocateThread::DigitalRows rows;
  EXPECT_EQ(DigFieldLocateThread::Evaluate(steady.data(), rows), 0);
  const int level = DigFieldLocateThread::Evaluate(bursty.data(), rows);
  // 200 x 130 = 26000, >> 8 = 101 at point 50, spread as sin over 40 points.
  EXPECT_EQ(rows.product[50], 101.0f);
  EXPECT_FLOAT_EQ(rows.envelope[50], 101.0f * static_cast<float>(std::sin(20 * M_PI / 40)));
  EXPECT_EQ(rows.envelope[29], 0.0f);
  EXPECT_GT(level, 0);
}

TEST(PulsePeakTest, FallsToAbout37PercentAfterATimeConstant) {
  PulsePeak peak;
  EXPECT_DOUBLE_EQ(peak.Step(200, 10.0), 200);
  EXPECT_NEAR(peak.Step(0, 10.1), 200 * std::exp(-1.0), 1e-9);
  // Decayed step by step the same as at once.
  PulsePeak stepped;
  stepped.Step(200, 0.0);
  for (int k = 1; k <= 10; ++k) stepped.Step(0, 0.01 * k);
  EXPECT_NEAR(stepped.Value(), 200 * std::exp(-1.0), 1e-6);
  EXPECT_DOUBLE_EQ(peak.Step(150, 10.2), 150);
}

}  // namespace
