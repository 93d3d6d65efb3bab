// The mobile-band worker's level hold and thresholds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/threads_mobil.h"

namespace {

constexpr int kLevel = MobilThread::kLevelRow;
constexpr int kThreshold = MobilThread::kThresholdRow;

// One pass over a one-channel band with the value `v`; whether it alarmed.
bool Pass(DigitalBuffer& rows, std::uint8_t v) { return MobilThread::HoldLevels(rows, &v, 1); }

TEST(MobilLevels, NewMaximumShowsAtOnceThenSinksAndFallsBackOnThe50thPass) {
  DigitalBuffer rows(1);
  rows.Rows[kThreshold][0] = 255.0f;
  Pass(rows, 100);
  EXPECT_EQ(rows.Rows[kLevel][0], 100.0f);
  for (int pass = 1; pass <= 49; ++pass) {
    Pass(rows, 20);
    EXPECT_EQ(rows.Rows[kLevel][0], 100.0f - pass) << "pass " << pass;
  }
  Pass(rows, 20);  // the 50th pass without a new maximum
  EXPECT_EQ(rows.Rows[kLevel][0], 20.0f);
  Pass(rows, 25);  // a higher live value is a new maximum again
  EXPECT_EQ(rows.Rows[kLevel][0], 25.0f);
}

TEST(MobilLevels, HeldZeroStaysZero) {
  DigitalBuffer rows(1);
  rows.Rows[kThreshold][0] = 255.0f;
  rows.Rows[MobilThread::kHoldRow][0] = 10.0f;
  Pass(rows, 0);
  EXPECT_EQ(rows.Rows[kLevel][0], 0.0f);
}

TEST(MobilLevels, AlarmWhileAHeldLevelStandsAboveItsThreshold) {
  DigitalBuffer rows(3);
  for (int i = 0; i < 3; ++i) rows.Rows[kThreshold][i] = 140.0f;
  const std::uint8_t quiet[] = {70, 72, 71};
  EXPECT_FALSE(MobilThread::HoldLevels(rows, quiet, 3));
  const std::uint8_t call[] = {70, 190, 71};
  EXPECT_TRUE(MobilThread::HoldLevels(rows, call, 3));
  // The handset stops; its held level keeps the alarm for a while.
  EXPECT_TRUE(MobilThread::HoldLevels(rows, quiet, 3));
  const std::uint8_t equal[] = {70, 140, 71};
  DigitalBuffer fresh(3);
  for (int i = 0; i < 3; ++i) fresh.Rows[kThreshold][i] = 140.0f;
  EXPECT_FALSE(MobilThread::HoldLevels(fresh, equal, 3));  // at the threshold is not above it
}

TEST(MobilLevels, ThresholdIsReferencePlusSensitivityAtMost255) {
  DigitalBuffer rows(3);
  const std::uint8_t reference[] = {70, 230, 255};
  MobilThread::SetThresholds(rows, reference, 3, 50);
  EXPECT_EQ(rows.Rows[kThreshold][0], 120.0f);
  EXPECT_EQ(rows.Rows[kThreshold][1], 255.0f);
  EXPECT_EQ(rows.Rows[kThreshold][2], 255.0f);
}

}  // namespace
