// The scan's evaluation on its 300000 bins: spreading a sweep onto the
// bins, smoothing against the background, and the middles of the runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/threads_fastdetect_evaluation.h"
#include "src/instrument/threads_fastdetect_result.h"

namespace {

using fastdetect::kBins;

std::vector<int> Middles(const std::vector<float>& mask) {
  std::vector<int> middles;
  // The indices are collected in the order the callback reports them.
  fastdetect::ForEachRunMiddle(mask.data(), static_cast<int>(mask.size()), [&](int m) { middles.push_back(m); });
  return middles;
}

// The second case traced: the 1 at 0 opens a run and the 1 at 1 closes it as [0, 1), middle 0. The
// 2 at 3 opens another, which the 1 at 4 closes as [3, 4), middle 3.
TEST(RunMiddleTest, RunsEndAtTheFirstValueNotAbove1AndOpenOnesAreDropped) {
  // Runs [2, 5) and [7, 8); the run from 9 is still open at the end.
  EXPECT_EQ(Middles({0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 255}), (std::vector<int>{3, 7}));
  // A value of exactly 1 starts a run and ends one; the value that ends a
  // run does not start the next.
  EXPECT_EQ(Middles({1, 1, 0, 2, 1, 0}), (std::vector<int>{0, 3}));
  // A mask with no value above 0 gives no runs and no calls.
  EXPECT_TRUE(Middles({0, 0, 0}).empty());
}

class ScanBufferTest : public testing::Test {
 protected:
  // One buffer row per stage role, each with kBins bins.
  ScanBufferTest() : buffer(kBins) {}
  // The coarse sweep of 3000 points of 5 MHz as the scan spreads it.
  void SpreadCoarse(const std::vector<std::uint8_t>& levels) {
    // 100 bins per point with an offset of -50, and a callback that never asks to stop. By the
    // tests below, point p covers bins p*100-50 through p*100+49, clipped at bin 0.
    ASSERT_TRUE(fastdetect::SpreadOnBins(buffer.Rows[fastdetect::kRawRow], kBins, levels.data(), 3000, 100, -50,
                                         [] { return true; }));
  }
  DigitalBuffer buffer;
};

TEST_F(ScanBufferTest, OneCoarsePointAboveNothingIsOneCandidateAtItsFrequency) {
  for (int point : {1, 87, 1500, 2998}) {
    SCOPED_TRACE(point);
    // The fixture's buffer is reused across the points, so it is cleared each time round.
    buffer.Clear();
    std::vector<std::uint8_t> levels(3000, 0);
    levels[point] = 200;
    SpreadCoarse(levels);
    fastdetect::EvaluateStage(buffer, fastdetect::kCoarseStage);
    FastDetectResultList list;
    fastdetect::MarkRunMiddles(buffer, fastdetect::kCoarseStage, &list);
    ASSERT_EQ(list.Count(), 1);
    // 5 MHz per coarse point over 100 bins is 50 kHz per bin, the same scale the fine-stage test
    // uses (bin 1002 at 1002 * 50e3).
    EXPECT_EQ(list.GetResult(0)->Frequency, point * 5e6);
    // The run spread from point p spans [p*100-50, p*100+50), so its middle is bin p*100.
    EXPECT_EQ(buffer.Get(fastdetect::kCoarseStage.Marks, point * 100), 255.0f);
  }
}

// The last point, 2999, ends at bin 2999*100+49 = kBins-51, so the offset of -50 leaves the last
// 50 bins untouched.
TEST_F(ScanBufferTest, TheCoarseSweepNeverReachesTheLast50Bins) {
  SpreadCoarse(std::vector<std::uint8_t>(3000, 90));
  EXPECT_EQ(buffer.Get(fastdetect::kRawRow, 0), 90.0f);
  EXPECT_EQ(buffer.Get(fastdetect::kRawRow, kBins - 51), 90.0f);
  for (int bin = kBins - 50; bin < kBins; ++bin) ASSERT_EQ(buffer.Get(fastdetect::kRawRow, bin), 0.0f) << bin;
}

TEST_F(ScanBufferTest, SpreadingStopsAfterTheBinAtWhichItIsAsked) {
  int written = 0;
  const std::vector<std::uint8_t> levels(10, 7);
  // 10 points of 10 bins with no offset. The callback answers true 24 times and false on its 25th
  // call, which comes after bin 24 is written, so bin 25 stays 0 and SpreadOnBins returns false.
  EXPECT_FALSE(fastdetect::SpreadOnBins(buffer.Rows[fastdetect::kRawRow], kBins, levels.data(), 10, 10, 0,
                                        [&] { return ++written < 25; }));
  EXPECT_EQ(buffer.Get(fastdetect::kRawRow, 24), 7.0f);
  EXPECT_EQ(buffer.Get(fastdetect::kRawRow, 25), 0.0f);
}

TEST_F(ScanBufferTest, AFineRunStillOpenAtTheLastBinGivesNoCandidate) {
  float* mask = buffer.Rows[fastdetect::kFineStage.Mask];
  // A closed run at [1000, 1005), middle 1002, and a run from kBins-40 that is still open at the
  // last bin.
  for (int bin = 1000; bin < 1005; ++bin) mask[bin] = 255.0f;
  for (int bin = kBins - 40; bin < kBins; ++bin) mask[bin] = 255.0f;
  FastDetectResultList list;
  fastdetect::MarkRunMiddles(buffer, fastdetect::kFineStage, &list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetResult(0)->Frequency, 1002 * 50e3);
  EXPECT_EQ(buffer.Get(fastdetect::kFineStage.Marks, 1002), 255.0f);
  EXPECT_EQ(buffer.Get(fastdetect::kFineStage.Marks, kBins - 20), 0.0f);
}

TEST_F(ScanBufferTest, AFewStrongFineBinsStandAboveTheirBackground) {
  // Five bins at 250 on a zero floor. Bins 100 away on either side stay unmasked.
  for (int bin = 1000; bin < 1005; ++bin) buffer.SetAt(fastdetect::kRawRow, bin, 250.0f);
  fastdetect::EvaluateStage(buffer, fastdetect::kFineStage);
  EXPECT_EQ(buffer.Get(fastdetect::kFineStage.Mask, 1002), 255.0f);
  EXPECT_EQ(buffer.Get(fastdetect::kFineStage.Mask, 900), 0.0f);
  EXPECT_EQ(buffer.Get(fastdetect::kFineStage.Mask, 1100), 0.0f);
}

TEST_F(ScanBufferTest, TheBackgroundIsTheSmoothedLevelSmoothedAgainAndRaisedBy10) {
  // A flat floor: the smoothed level equals the floor, the background
  // stands 10 above it, so nothing is masked.
  for (int bin = 0; bin < kBins; ++bin) buffer.SetAt(fastdetect::kRawRow, bin, 70.0f);
  // The steps are applied one at a time in order. SmoothBackground leaves the background in the
  // Mask row, so reading Mask here shows it: 70 on a flat floor of 70.
  fastdetect::ApplyEvaluationStep(buffer, fastdetect::kMiddleStage, fastdetect::EvaluationStep::SmoothSignal);
  fastdetect::ApplyEvaluationStep(buffer, fastdetect::kMiddleStage, fastdetect::EvaluationStep::SmoothBackground);
  EXPECT_FLOAT_EQ(buffer.Get(fastdetect::kMiddleStage.Mask, 12345), 70.0f);
  fastdetect::ApplyEvaluationStep(buffer, fastdetect::kMiddleStage, fastdetect::EvaluationStep::RaiseBackground);
  EXPECT_FLOAT_EQ(buffer.Get(fastdetect::kMiddleStage.Mask, 12345), 80.0f);
  // The smoothed 70 does not exceed the raised background of 80, so Mask writes 0 there, while the
  // Smoothed row keeps 70.
  fastdetect::ApplyEvaluationStep(buffer, fastdetect::kMiddleStage, fastdetect::EvaluationStep::Mask);
  EXPECT_EQ(buffer.Get(fastdetect::kMiddleStage.Mask, 12345), 0.0f);
  EXPECT_FLOAT_EQ(buffer.Get(fastdetect::kMiddleStage.Smoothed, 12345), 70.0f);
}

}  // namespace
