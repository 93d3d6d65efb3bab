/*
 * Checks the waterfall rings: WaterfallBuffer keeps one row of levels per slot, and
 * DigitalWaterBuffer keeps one multi-channel buffer per slot. An insert writes the slot at the
 * write position, scaled by a factor, and moves on unless asked to keep the slot. Display row d is
 * the slot one past the write position plus d, modulo the slot count. The last test follows the
 * Generation counters, which change with what a display shows.
 */
#include "src/instrument/buffers_waterfall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// One row of `cols` levels all equal to `level`.
std::vector<float> RowOfLevel(int cols, float level) { return std::vector<float>(cols, level); }

TEST(WaterfallBufferTest, DisplayRowsFollowTheRing) {
  WaterfallBuffer waterfall(3, 4);
  // WaterfallBuffer(3, 4) has 3 levels per row and 4 slots, and its write position starts at the
  // last slot.
  EXPECT_EQ(waterfall.CurrentRow, 3u);
  for (int k = 1; k <= 5; ++k) waterfall.Insert(RowOfLevel(3, static_cast<float>(k)).data(), false);
  // Inserts 1..5 went to slots 3, 0, 1, 2, 3; the next one goes to slot 0.
  EXPECT_EQ(waterfall.CurrentRow, 0u);
  // With the write position at 0, display row 0 is slot 1 and row 3 is slot 0; any row outside 0
  // to 3 gives nullptr.
  EXPECT_EQ(waterfall.GetBufferForDisplay(0), waterfall.Rows[1]);
  EXPECT_EQ(waterfall.GetBufferForDisplay(1), waterfall.Rows[2]);
  EXPECT_EQ(waterfall.GetBufferForDisplay(2), waterfall.Rows[3]);
  EXPECT_EQ(waterfall.GetBufferForDisplay(3), waterfall.Rows[0]);
  EXPECT_EQ(waterfall.GetBufferForDisplay(4), nullptr);
  EXPECT_EQ(waterfall.GetBufferForDisplay(-1), nullptr);
  EXPECT_EQ(waterfall.Rows[0][2], 2.0f);
  EXPECT_EQ(waterfall.Rows[3][0], 5.0f);
}

TEST(WaterfallBufferTest, KeepOverwritesTheSameSlotAndFactorScales) {
  WaterfallBuffer waterfall(2, 3);
  // Both inserts keep the slot, so the second overwrites the first in slot 2, with a factor of 1
  // by default. The insert after them scales 100 by 0.00392 and moves on, wrapping to slot 0.
  waterfall.Insert(RowOfLevel(2, 100.0f).data(), true, 0.5f);
  waterfall.Insert(RowOfLevel(2, 10.0f).data(), true);
  EXPECT_EQ(waterfall.CurrentRow, 2u);
  EXPECT_EQ(waterfall.Rows[2][1], 10.0f);
  waterfall.Insert(RowOfLevel(2, 100.0f).data(), false, 0.00392f);
  EXPECT_FLOAT_EQ(waterfall.Rows[2][0], 0.392f);
  EXPECT_EQ(waterfall.CurrentRow, 0u);
}

TEST(WaterfallBufferTest, BadRowsAndMissingValuesAreIgnoredAndClearKeepsThePosition) {
  WaterfallBuffer waterfall(2, 2);
  // Slot 2 does not exist in a two-slot ring, and a null row is skipped; the insert writes slot 1
  // and leaves the write position at 0, which Clear keeps.
  waterfall.SetARow(2, RowOfLevel(2, 1.0f).data());
  waterfall.SetARow(0, nullptr);
  waterfall.SetARow(1, RowOfLevel(2, 7.0f).data());
  waterfall.Insert(RowOfLevel(2, 3.0f).data(), false);
  waterfall.Clear();
  EXPECT_EQ(waterfall.Rows[1][0], 0.0f);
  EXPECT_EQ(waterfall.CurrentRow, 0u);
}

TEST(DigitalWaterBufferTest, InsertWritesOneChannelOfTheSlotAndDisplaysFollowTheRing) {
  DigitalWaterBuffer water(2, 3);
  EXPECT_EQ(water.WriteIndex, 0);
  // The digital ring starts writing at slot 0, and a kept insert stays there. The next insert, on
  // channel 5 with factor 2, therefore lands in the same slot as 4.0 before moving on.
  water.Insert(RowOfLevel(2, 1.0f).data(), 4, true, 1.0f);
  water.Insert(RowOfLevel(2, 2.0f).data(), 5, false, 2.0f);  // same slot, other channel
  EXPECT_EQ(water.Buffers[0]->Rows[4][0], 1.0f);
  EXPECT_EQ(water.Buffers[0]->Rows[5][1], 4.0f);
  water.Insert(RowOfLevel(2, 3.0f).data(), 4, false, 1.0f);
  water.Insert(RowOfLevel(2, 4.0f).data(), 4, false, 1.0f);
  EXPECT_EQ(water.WriteIndex, 0);
  // Next write goes to slot 0, so display row 0 is slot 1 and row 2 is slot 0.
  EXPECT_EQ(water.GetBufferForDisplay(0, 4), water.Buffers[1]->Rows[4]);
  EXPECT_EQ(water.GetBufferForDisplay(2, 5), water.Buffers[0]->Rows[5]);
  EXPECT_EQ(water.GetBufferForDisplay(3, 4), nullptr);
  EXPECT_EQ(water.GetBufferForDisplay(0, 10), nullptr);

  water.Clear();
  EXPECT_EQ(water.Buffers[0]->Rows[5][1], 0.0f);
  EXPECT_EQ(water.WriteIndex, 0);
}

// The generation moves on with every change a display shows, and only then:
// not for the slot being filled again, which no display shows.
TEST(WaterfallBufferTest, TheGenerationMovesOnWithTheRowsADisplayShows) {
  WaterfallBuffer waterfall(2, 3);
  DigitalWaterBuffer digital(2, 3);
  const std::vector<float> row = RowOfLevel(2, 1.0f);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool shown;
  };
  const Step steps[] = {
      {"refilling the newest slot", [&] { waterfall.Insert(row.data(), true); }, false},
      {"moving on", [&] { waterfall.Insert(row.data(), false); }, true},
      {"a row set by number", [&] { waterfall.SetARow(1, row.data()); }, true},
      {"a clear", [&] { waterfall.Clear(); }, true},
      {"refilling the newest digital slot", [&] { digital.Insert(row.data(), 0, true, 1.0f); }, false},
      {"moving on in the digital ring", [&] { digital.Insert(row.data(), 0, false, 1.0f); }, true},
      {"a digital clear", [&] { digital.Clear(); }, true},
  };
  // Summing both counters lets one loop cover both buffers, since each step changes only one of
  // them.
  for (const Step& step : steps) {
    const std::uint64_t before = waterfall.Generation + digital.Generation;
    step.change();
    EXPECT_EQ(waterfall.Generation + digital.Generation != before, step.shown) << step.what;
  }
  // A buffer made later takes up no number the others had.
  const std::uint64_t latest = std::max(waterfall.Generation.load(), digital.Generation.load());
  EXPECT_GT(WaterfallBuffer(2, 3).Generation, latest);
  EXPECT_GT(DigitalWaterBuffer(2, 3).Generation, latest);
}

}  // namespace
