// The rows of a DigitalBuffer in the digital styles and through curve
// commands, and the two waterfalls.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "tests/displays/recording_display.h"

namespace {

using namespace displaytest;

// Sets up a display with the grid off over a DigitalBuffer of count points spanning 0 to 1e7, with
// levels 0 to 255, and the whole buffer visible.
struct DigitalDisplay : RecordingDisplay {
  explicit DigitalDisplay(int count) : buffer(count) {
    NoGrid();
    buffer.SetRange(0, 1e7f, 0, 255);
    display.DigBuffer = &buffer;
    display.FirstIndex = 0;
    display.LastIndex = count;
  }
  // Sets every point of one row to the same level.
  void Fill(int row, float level) {
    for (uint32_t i = 0; i < buffer.Count; ++i) buffer.SetAt(row, static_cast<int>(i), level);
  }
  DigitalBuffer buffer;
};

// Row 0 is filled with a + 5 and DiffOffset is 5, so a is the level compared against row 1. Each
// column gives two segments: one from the lower edge up to the smaller level, then one from there
// up to the larger. Their colours depend on which row is higher.
TEST(DigitalStyleTest, DifferenceAndMaxHoldColoursFollowWhichRowIsHigher) {
  const struct {
    uint8_t style;
    float a, b;
    uint32_t lower, upper;  // colours of the two segments
  } cases[] = {
      {9, 40, 100, 0x008000, 0x0000FF},   // green to a, red up to b
      {9, 100, 40, 0x008000, 0x00FF00},   // green to b, bright green up to a
      {10, 40, 100, 0x008000, 0x0000FF},  // green to a, red up to b
      {10, 100, 40, 0x808080, 0x216FEF},  // grey to b, orange up to a
  };
  for (const auto& c : cases) {
    DigitalDisplay d(984);
    d.Fill(0, c.a + 5);
    d.Fill(1, c.b);
    d.display.DiffOffset = 5;
    d.display.Style = c.style;
    ASSERT_TRUE(d.display.Render());
    // 984 points over a 984-pixel plot give 983 columns, and each column draws two segments.
    ASSERT_EQ(d.Lines().size(), 2u * 983);
    const auto& first = d.Lines()[0];
    const auto& second = d.Lines()[1];
    const float low = std::min(c.a, c.b), high = std::max(c.a, c.b);
    EXPECT_EQ(first.color, Opaque(c.lower));
    EXPECT_EQ(second.color, Opaque(c.upper));
    // 260 is the plot's lower edge, 40 plus 220.
    EXPECT_EQ(first.points[0].y, 260);
    EXPECT_EQ(first.points[1].y, static_cast<int>(Row255(low)));
    EXPECT_EQ(second.points[0].y, static_cast<int>(Row255(low)));
    EXPECT_EQ(second.points[1].y, static_cast<int>(Row255(high)));
    EXPECT_EQ(first.width, 1.0f);
  }
}

// Style 6 takes the level from row 2 and the palette index from row 3. Here -3 clamps to 0, 900
// clamps to 255, and NaN falls back to entry 0.
TEST(DigitalStyleTest, MinMaxTakesRowTwoAsLevelAndRowThreeAsColourClampedToThePalette) {
  DigitalDisplay d(984);
  d.Fill(2, 180);
  d.buffer.SetAt(3, 0, -3);
  d.buffer.SetAt(3, 1, 40);
  d.buffer.SetAt(3, 2, 900);
  d.buffer.SetAt(3, 3, std::numeric_limits<float>::quiet_NaN());
  d.display.Style = 6;
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.Lines().size(), 983u);
  EXPECT_EQ(d.Lines()[0].color, d.display.MinMaxPalette[0]);
  EXPECT_EQ(d.Lines()[1].color, d.display.MinMaxPalette[40]);
  EXPECT_EQ(d.Lines()[2].color, d.display.MinMaxPalette[255]);
  EXPECT_EQ(d.Lines()[3].color, d.display.MinMaxPalette[0]);  // no number
  EXPECT_EQ(d.Lines()[0].points[0].y, static_cast<int>(Row255(1)));
  EXPECT_EQ(d.Lines()[0].points[1].y, static_cast<int>(Row255(180)));
}

// Row A (level 120) is drawn first and row B (level 60) second, so B lies over A.
TEST(DigitalStyleTest, FingerprintDrawsRowBOverRowA) {
  DigitalDisplay d(984);
  d.Fill(4, 120);
  d.Fill(5, 60);
  d.display.Style = 7;
  d.display.FingerRowA = 4;
  d.display.FingerRowB = 5;
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.Lines().size(), 2u * 983);
  EXPECT_EQ(d.Lines()[0].color, Opaque(0x0000FF));
  EXPECT_EQ(d.Lines()[0].points[1].y, static_cast<int>(Row255(120)));
  EXPECT_EQ(d.Lines()[1].color, Opaque(0x008000));
  EXPECT_EQ(d.Lines()[1].points[1].y, static_cast<int>(Row255(60)));
}

// Display.Row picks row 2. Styles 0 and 2 give one polyline, style 1 gives 984 lines, style 3
// gives 983 lines, and style 8 gives none. The recorder's width is still set to each case's width.
TEST(DigitalStyleTest, OwnRowWidthsAndTheMobileStyleDrawsNothing) {
  const struct {
    uint8_t style;
    size_t lines;
    float width;
  } cases[] = {{0, 1, 3}, {1, 984, 3}, {2, 1, 3}, {3, 983, 1}, {8, 0, 1}};
  for (const auto& c : cases) {
    DigitalDisplay d(500);
    d.display.Row = 2;
    d.Fill(2, 30);
    d.display.Style = c.style;
    d.display.CurveColor = 0x00FF00;
    ASSERT_TRUE(d.display.Render());
    ASSERT_EQ(d.Lines().size(), c.lines) << int(c.style);
    if (c.lines) {
      EXPECT_EQ(d.Lines()[0].width, c.width) << int(c.style);
      EXPECT_EQ(d.Lines()[0].color, 0xFF00FF00u);
    }
    EXPECT_EQ(d.recorder->LineWidth(), c.width);
  }
}

// Each command draws one row in the order added. With a second argument of 2 it gives one line;
// with 3 it gives 983. CurveColor keeps the last command's colour.
TEST(DigitalStyleTest, CommandsDrawTheirRowsInOrderAndLeaveTheLastColour) {
  DigitalDisplay d(984);
  d.Fill(0, 200);
  d.Fill(1, 100);
  d.Fill(2, 50);
  d.display.Commands->AddCommand(0, 2, 0x0000FF, 3);
  d.display.Commands->AddCommand(1, 2, 0x00FF00, 1);
  d.display.Commands->AddCommand(2, 3, 0xFF0000, 1);
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.Lines().size(), 1u + 1u + 983u);
  EXPECT_EQ(d.Lines()[0].color, Opaque(0x0000FF));
  EXPECT_EQ(d.Lines()[0].width, 3.0f);
  EXPECT_EQ(d.Lines()[0].points[0].y, static_cast<int>(Row255(200)));
  EXPECT_EQ(d.Lines()[1].color, Opaque(0x00FF00));
  EXPECT_EQ(d.Lines()[1].width, 1.0f);
  EXPECT_EQ(d.Lines()[1].points[0].y, static_cast<int>(Row255(100)));
  EXPECT_EQ(d.Lines()[2].color, Opaque(0xFF0000));
  EXPECT_EQ(d.Lines()[2].points[1].y, static_cast<int>(Row255(50)));
  EXPECT_EQ(d.display.CurveColor, 0xFF0000);
}

TEST(DigitalStyleTest, WithoutCommandsStyleNineDrawsRowZeroLessOffsetAgainstRowOne) {
  DigitalDisplay d(2000);  // two points per column
  d.Fill(0, 60);
  d.Fill(1, 50);
  d.buffer.SetAt(0, 3, 90);  // column 1 holds points 2 and 3
  d.display.Style = 9;
  d.display.DiffOffset = 5;
  d.display.LastIndex = 1968;
  ASSERT_TRUE(d.display.Render());
  EXPECT_EQ(d.Lines()[1].points[1].y, static_cast<int>(Row255(55)));
  EXPECT_EQ(d.Lines()[3].points[1].y, static_cast<int>(Row255(85)));
}

// AddMarker returns -1 without a buffer or with an empty one. Point 100 of 984 puts the sprite at
// x 120, which is 20 plus 100.
TEST(DigitalMarkerTest, MarkersSitUnderTheirPointAndNeedPoints) {
  RecordingDisplay d;
  EXPECT_EQ(d.display.AddMarker(10), -1);
  DigitalBuffer empty(0);
  d.display.DigBuffer = &empty;
  EXPECT_EQ(d.display.AddMarker(10), -1);
  DigitalBuffer buffer(984);
  d.display.DigBuffer = &buffer;
  const int index = d.display.AddMarker(100);
  ASSERT_EQ(index, 0);
  const MarkerBase* marker = d.display.Markers->GetMarker(index);
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->Visible);
  EXPECT_EQ(marker->Sprite->Position.x, 120);
  EXPECT_EQ(marker->Sprite->Position.y, 70);
}

// Sets up a display with the grid off in style 4 over a waterfall of cols by rows.
struct WaterDisplay : RecordingDisplay {
  WaterDisplay(int cols, int rows) : water(cols, rows) {
    NoGrid();
    display.Style = 4;
    display.WaterBuffer = &water;
  }
  WaterfallBuffer water;
};

TEST(WaterfallTest, LevelsMapThroughThePaletteAndTheNewestRowIsNotDrawn) {
  WaterDisplay d(1000, 50);
  d.display.BackgroundColor = 0x102030;
  std::vector<float> row(1000, 0.5f);
  row[0] = 1.2f;
  row[1] = -0.1f;
  for (int i = 0; i < 50; ++i) d.water.Insert(row.data(), false);
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.recorder->stretches.size(), 1u);
  const auto& picture = d.recorder->stretches[0];
  ASSERT_EQ(picture.width, 1000);
  ASSERT_EQ(picture.height, 50);
  EXPECT_EQ(picture.left, 20);
  EXPECT_EQ(picture.top, 40);
  EXPECT_EQ(picture.right, 1004);
  EXPECT_EQ(picture.bottom, 260);
  const auto& palette = d.display.WaterPalette;
  EXPECT_EQ(palette[0], 0xFF000000u);  // value 0 is black
  for (int line = 0; line < 49; ++line) {
    ASSERT_EQ(picture.pixels[line * 1000 + 0], palette[255]) << line;
    ASSERT_EQ(picture.pixels[line * 1000 + 1], palette[0]) << line;
    ASSERT_EQ(picture.pixels[line * 1000 + 2], palette[127]) << line;
  }
  EXPECT_EQ(picture.pixels[49 * 1000 + 0], Opaque(0x102030));  // keeps the background
}

TEST(WaterfallTest, InitWaterTakesAWindowOfPoints) {
  WaterDisplay d(1000, 20);
  std::vector<float> row(1000);
  for (int i = 0; i < 1000; ++i) row[i] = i / 1000.0f;
  for (int i = 0; i < 20; ++i) d.water.Insert(row.data(), false);
  // InitWater(0, 0) shows all 1000 points, while InitWater(200, 700) shows 500 points starting at
  // point 200.
  d.display.InitWater(0, 0);
  ASSERT_TRUE(d.display.WaterBitmap);
  EXPECT_EQ(d.display.WaterBitmap->Width, 1000);
  d.display.InitWater(200, 700);
  EXPECT_EQ(d.display.WaterBitmap->Width, 500);
  EXPECT_EQ(d.display.WaterBitmap->Height, 20);
  ASSERT_TRUE(d.display.Render());
  const auto& pixels = d.recorder->stretches.at(0).pixels;
  EXPECT_EQ(pixels[0], d.display.WaterPalette[static_cast<int>(255 * row[200])]);
  EXPECT_EQ(pixels[499], d.display.WaterPalette[static_cast<int>(255 * row[699])]);
  // A window reaching past the rows shows level 0 there.
  d.display.InitWater(900, 1100);
  d.recorder->Clear();
  ASSERT_TRUE(d.display.Render());
  EXPECT_EQ(d.recorder->stretches.at(0).pixels[150], d.display.WaterPalette[0]);
}

// The picture is painted only when the rows it shows have changed; in
// between the same pixels go out marked unchanged.
TEST(WaterfallTest, ThePictureIsPaintedAgainOnlyWhenItsRowsChange) {
  // A ring of three rows of four points.
  WaterDisplay d(4, 3);
  std::vector<float> row(4, 1.0f);
  d.water.Insert(row.data(), false);
  const auto render = [&] {
    d.recorder->Clear();
    EXPECT_TRUE(d.display.Render());
    return d.recorder->stretches.at(0);
  };
  const auto first = render();
  EXPECT_FALSE(first.unchanged);
  EXPECT_TRUE(render().unchanged);
  std::fill(row.begin(), row.end(), 0.5f);
  // Inserting with true overwrites the newest row, which is not drawn, so the picture is
  // unchanged.
  d.water.Insert(row.data(), true);  // fills the newest row, which is not drawn
  EXPECT_TRUE(render().unchanged);
  d.water.Insert(row.data(), false);
  const auto moved = render();
  EXPECT_FALSE(moved.unchanged);
  EXPECT_NE(moved.pixels, first.pixels);
  EXPECT_EQ(moved.pixels[4], d.display.WaterPalette[127]);
  // A new picture over other points is painted afresh.
  EXPECT_TRUE(render().unchanged);
  // A different point window forces a new paint even though no rows changed.
  d.display.InitWater(1, 3);
  EXPECT_FALSE(render().unchanged);
  // So is the picture of another buffer.
  WaterfallBuffer other(4, 3);
  d.display.WaterBuffer = &other;
  EXPECT_FALSE(render().unchanged);
}

TEST(WaterfallTest, DigitalWaterfallReadsChannelZero) {
  RecordingDisplay d;
  d.NoGrid();
  DigitalWaterBuffer water(300, 10);
  std::vector<float> row(300, 1.0f);
  // Rows are inserted into channel 0, which style 5 draws; a level of 1.0 maps to entry 255.
  for (int i = 0; i < 10; ++i) water.Insert(row.data(), 0, false, 1.0f);
  d.display.Style = 5;
  d.display.DigWaterBuffer = &water;
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.recorder->stretches.size(), 1u);
  EXPECT_EQ(d.recorder->stretches[0].width, 300);
  EXPECT_EQ(d.recorder->stretches[0].pixels[0], d.display.WaterPalette[255]);
}

}  // namespace
