// Grid, frames, the display list and the curves of a NormalBuffer, checked
// on what the display asks its line object to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/display/display_list.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_scaling.h"
#include "tests/displays/recording_display.h"

namespace {

using namespace displaytest;

// A buffer of `count` zero levels over startX..stopX, levels 0 to 255.
struct TestBuffer : NormalBuffer {
  explicit TestBuffer(int count, float startX = 0, float stopX = 1e7f) : NormalBuffer(count) {
    SetRange(startX, stopX, 0, 255);
  }
};

// Row of level v in the plot on the buffer's own scale.
int RowOf(const NormalBuffer& buffer, float v) { return 40 + LevelToPixel(220, buffer.MaxLevel, buffer.MinLevel, v); }

TEST(DisplayGridTest, TenDivisionsGiveElevenLinesEachWayIncludingTheEdges) {
  RecordingDisplay d;
  d.display.GridColor = 0x123456;
  d.display.GridAlpha = 200;
  d.display.LineWidth = 0.5f;
  ASSERT_TRUE(d.display.DisplayBase::Render());
  auto& lines = d.Lines();
  ASSERT_EQ(lines.size(), 22u);
  for (int i = 0; i < 11; ++i) {
    const auto& vertical = lines[i];
    EXPECT_NEAR(vertical.points[0].x, 20 + 98.4 * i, 1e-3) << i;
    EXPECT_EQ(vertical.points[0].x, vertical.points[1].x);
    EXPECT_EQ(vertical.points[0].y, 40);
    EXPECT_EQ(vertical.points[1].y, 260);
    const auto& horizontal = lines[11 + i];
    EXPECT_NEAR(horizontal.points[0].y, 40 + 22 * i, 1e-3) << i;
    EXPECT_EQ(horizontal.points[0].x, 20);
    EXPECT_EQ(horizontal.points[1].x, 1004);
  }
  for (const auto& line : lines) {
    EXPECT_EQ(line.color, 0xC8563412u);
    EXPECT_EQ(line.width, 0.5f);
    EXPECT_TRUE(line.antialias);
  }
  EXPECT_EQ(d.base.ClearColor, ColorToD3D(0));
}

TEST(DisplayGridTest, FramesLieAroundTheRectangleInTextColourAndRed) {
  RecordingDisplay d;
  d.NoGrid();
  d.display.ShowFrame = true;
  d.display.ShowRedFrame = true;
  d.display.TextColor = 0x00FF00;
  ASSERT_TRUE(d.display.DisplayBase::Render());
  ASSERT_EQ(d.Lines().size(), 2u);
  const std::vector<std::pair<float, float>> corners = {{12, 6}, {1012, 6}, {1012, 294}, {12, 294}, {12, 6}};
  for (const auto& frame : d.Lines()) {
    ASSERT_EQ(frame.points.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(frame.points[i].x, corners[i].first);
      EXPECT_EQ(frame.points[i].y, corners[i].second);
    }
    EXPECT_EQ(frame.width, 3.0f);
  }
  EXPECT_EQ(d.Lines()[0].color, 0xFF00FF00u);
  EXPECT_EQ(d.Lines()[1].color, 0xFFFF0000u);
}

TEST(DisplayGridTest, InvisibleDrawsNothingAndMissingDeviceOrSizeFails) {
  RecordingDisplay d;
  d.display.Visible = false;
  EXPECT_TRUE(d.display.Render());
  EXPECT_TRUE(d.Lines().empty());

  StdDisplay withoutBase(nullptr, 1024, 768);
  EXPECT_FALSE(withoutBase.Render());

  RecordingDisplay empty;
  empty.display.Width = 0;
  EXPECT_FALSE(empty.display.DisplayBase::Render());
  EXPECT_TRUE(empty.display.Render());  // the size failure is not passed on
}

TEST(DisplayListTest, RendersInOrderAndStopsAtTheFirstFailure) {
  RecordingDisplay first, third;
  StdDisplay second(nullptr, 1024, 768);
  DisplayBase plain(&first.base, 1024, 768);
  DisplayList list;
  list.Add(&first.display);
  list.Add(&plain);
  list.Add(nullptr);
  EXPECT_TRUE(list.RenderAll());
  EXPECT_FALSE(first.Lines().empty());

  list.Clear();
  first.recorder->Clear();
  list.Add(&first.display);
  list.Add(&second);
  list.Add(&third.display);
  EXPECT_FALSE(list.RenderAll());
  EXPECT_FALSE(first.Lines().empty());
  EXPECT_TRUE(third.Lines().empty());

  EXPECT_EQ(list.GetStdDisplay(0), &first.display);
  EXPECT_EQ(list.GetStdDisplay(-1), nullptr);
  EXPECT_EQ(list.GetStdDisplay(list.Count()), nullptr);
  list.Add(&plain);
  EXPECT_EQ(list.GetStdDisplay(3), nullptr);
}

TEST(NormalCurveTest, ThousandPointsLineIsReducedPerColumnOverThreeIndices) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(1000);
  for (int i = 0; i < 1000; ++i) buffer.SetAt(i, static_cast<float>((i * 37) % 256));
  d.display.Buffer = &buffer;
  d.display.CurveColor = 0x0000FF;
  ASSERT_TRUE(d.display.Render());
  auto& lines = d.Lines();
  ASSERT_EQ(lines.size(), 983u);  // columns 0 to w - 2
  const double r = 1000.0 / 984.0;
  for (int c = 0; c < 983; ++c) {
    const int from = static_cast<int>(c * r);
    float hi = -1e38f, lo = 1e38f;
    for (int i = from; i <= from + 2; ++i) {
      hi = std::max(hi, buffer.Get(i));
      lo = std::min(lo, buffer.Get(i));
    }
    ASSERT_EQ(lines[c].points[0].x, 20 + c);
    ASSERT_EQ(lines[c].points[0].y, RowOf(buffer, hi)) << c;
    ASSERT_EQ(lines[c].points[1].y, RowOf(buffer, lo)) << c;
    ASSERT_EQ(lines[c].color, 0xFFFF0000u);
  }
}

TEST(NormalCurveTest, ThreeHundredThousandPointsKeepEachColumnsMaximum) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(300000);
  for (int i = 0; i < 300000; ++i) buffer.SetAt(i, 10.0f);
  const int spikes[] = {0, 1234, 150000, 299000};
  for (int spike : spikes) buffer.SetAt(spike, 200.0f);
  d.display.Buffer = &buffer;
  const double r = 300000.0 / 984.0;
  for (uint8_t style : {0, 1}) {
    d.recorder->Clear();
    d.display.Style = style;
    ASSERT_TRUE(d.display.Render());
    ASSERT_EQ(d.Lines().size(), 983u);
    // A column shows a spike exactly when its index window (which overlaps
    // the next one by a point or two) holds one.
    int high = 0;
    for (int c = 0; c < 983; ++c) {
      const float top = std::min(d.Lines()[c].points[0].y, d.Lines()[c].points[1].y);
      const int from = static_cast<int>(c * r), to = from + static_cast<int>(std::ceil(r));
      const bool holdsSpike =
          std::any_of(std::begin(spikes), std::end(spikes), [&](int s) { return s >= from && s <= to; });
      EXPECT_EQ(top, RowOf(buffer, holdsSpike ? 200 : 10)) << "column " << c;
      high += holdsSpike;
    }
    EXPECT_GE(high, 4) << "style " << int(style);
  }
  // Bars of the reduced style are one pixel wide and reach the lower edge.
  EXPECT_EQ(d.Lines()[5].width, 1.0f);
  EXPECT_EQ(d.Lines()[5].points[1].y, 260);
}

TEST(NormalCurveTest, ShortBufferIsOnePolylineWithRampsOverRepeatedRows) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(492);  // every level covers two columns
  for (int i = 0; i < 492; ++i) buffer.SetAt(i, static_cast<float>(i % 2 ? 200 : 20));
  d.display.Buffer = &buffer;
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.Lines().size(), 1u);
  const auto& curve = d.Lines()[0];
  ASSERT_EQ(curve.points.size(), 984u);
  EXPECT_EQ(curve.width, 3.0f);
  // Columns 0, 2, 4... take the levels; each odd column repeats its left
  // neighbour's row and lies on the straight line to the next point.
  for (int c = 1; c < 983; c += 2) {
    ASSERT_EQ(curve.points[c - 1].y, RowOf(buffer, buffer.Get(c / 2)));
    ASSERT_FLOAT_EQ(curve.points[c].y, (curve.points[c - 1].y + curve.points[c + 1].y) / 2) << c;
  }
  EXPECT_EQ(curve.points[983].y, RowOf(buffer, buffer.Get(491)));  // the last point is never a repeat
}

TEST(NormalCurveTest, ExtendedStylesMapTheVisibleRangeOntoThePlot) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(3000);
  for (int i = 0; i < 3000; ++i) buffer.SetAt(i, static_cast<float>(i % 200));
  d.display.Buffer = &buffer;
  d.display.Style = 2;
  // Fewer points than columns: interpolated between neighbouring points.
  d.display.FirstIndex = 100;
  d.display.LastIndex = 592;  // half a point per column
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.Lines().size(), 1u);
  ASSERT_EQ(d.Lines()[0].points.size(), 983u);
  EXPECT_EQ(d.Lines()[0].points[0].y, static_cast<int>(Row255(100)));
  EXPECT_EQ(d.Lines()[0].points[1].y, static_cast<int>(Row255(100.5f)));
  // More points than columns: each column's greatest level.
  d.recorder->Clear();
  d.display.FirstIndex = 0;
  d.display.LastIndex = 1968;  // two points per column
  ASSERT_TRUE(d.display.Render());
  EXPECT_EQ(d.Lines()[0].points[0].y, static_cast<int>(Row255(1)));
  EXPECT_EQ(d.Lines()[0].points[99].y, static_cast<int>(Row255(199)));  // points 198 and 199

  // Bars from the lower edge, kept inside the plot when asked.
  d.display.Style = 3;
  buffer.SetAt(0, 400);
  buffer.SetAt(1, 400);
  for (bool clamp : {false, true}) {
    d.recorder->Clear();
    d.display.ClampCurves = clamp;
    ASSERT_TRUE(d.display.Render());
    ASSERT_EQ(d.Lines().size(), 983u);
    EXPECT_EQ(d.Lines()[0].points[0].y, 260);
    EXPECT_EQ(d.Lines()[0].points[1].y, clamp ? 40 : static_cast<int>(Row255(400)));
    EXPECT_EQ(d.Lines()[0].width, 3.0f);
  }
}

TEST(NormalCurveTest, BarAlphaAppliesToTheBarStylesOnly) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(100);
  d.display.Buffer = &buffer;
  d.display.BarAlphaOn = true;
  d.display.LastIndex = 100;
  const struct {
    uint8_t style;
    uint32_t alpha;
  } cases[] = {{0, 255}, {1, 127}, {2, 255}, {3, 127}};
  for (const auto& c : cases) {
    d.recorder->Clear();
    d.display.Style = c.style;
    ASSERT_TRUE(d.display.Render());
    ASSERT_FALSE(d.Lines().empty());
    EXPECT_EQ(d.Lines()[0].color >> 24, c.alpha) << int(c.style);
  }
}

TEST(NormalCurveTest, MinMaxPairsAreColouredByTheirSpan) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(2000);
  for (int k = 0; k < 1000; ++k) {
    buffer.SetAt(2 * k, 50);
    buffer.SetAt(2 * k + 1, 50 + k % 200);
  }
  d.display.Buffer = &buffer;
  d.display.Style = 6;
  d.display.FirstIndex = 0;
  d.display.LastIndex = 984;  // one pair per column
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.Lines().size(), 983u);
  for (int c : {0, 7, 150, 982}) {
    const auto& segment = d.Lines()[c];
    EXPECT_EQ(segment.points[0].y, static_cast<int>(Row255(50)));
    EXPECT_EQ(segment.points[1].y, static_cast<int>(Row255(50 + c % 200)));
    EXPECT_EQ(segment.color, d.display.MinMaxPalette[c % 200]) << c;
  }
  // Two pairs per column: the smaller minimum and the greater maximum; a
  // window past the end reads minimum 0.
  buffer.SetAt(4, 20);
  d.display.LastIndex = 1968;
  d.recorder->Clear();
  ASSERT_TRUE(d.display.Render());
  EXPECT_EQ(d.Lines()[1].points[0].y, static_cast<int>(Row255(20)));  // pairs 2 and 3
  EXPECT_EQ(d.Lines()[1].points[1].y, static_cast<int>(Row255(53)));
  EXPECT_EQ(d.Lines()[700].points[0].y, 260);  // pairs 1400 and 1401 lie past the 1000 pairs
  // The palette runs from green through yellow to red.
  EXPECT_EQ(d.display.MinMaxPalette[0], 0xFF00FF00u);
  EXPECT_EQ(d.display.MinMaxPalette[127], 0xFFFF0000u);
  // A pair with a level that is no number takes the first colour.
  buffer.SetAt(0, std::numeric_limits<float>::quiet_NaN());
  buffer.SetAt(3, std::numeric_limits<float>::quiet_NaN());
  d.display.LastIndex = 984;
  d.recorder->Clear();
  ASSERT_TRUE(d.display.Render());
  EXPECT_EQ(d.Lines()[0].color, d.display.MinMaxPalette[0]);
  EXPECT_EQ(d.Lines()[1].color, d.display.MinMaxPalette[0]);
  EXPECT_EQ(d.Lines()[5].color, d.display.MinMaxPalette[5]);
}

TEST(NormalCurveTest, ExtraBuffersUseTheirOwnColourAndScaleBeforeTheMainCurve) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer main(100), extra(100);
  extra.SetRange(0, 1e7f, 0, 100);
  for (int i = 0; i < 100; ++i) extra.SetAt(i, 50);
  extra.Color = 0x00FF00;
  d.display.Buffer = &main;
  d.display.ExtraBuffers[3] = &extra;
  ASSERT_TRUE(d.display.Render());
  ASSERT_EQ(d.Lines().size(), 2u);
  EXPECT_EQ(d.Lines()[0].color, 0xFF00FF00u);
  EXPECT_EQ(d.Lines()[0].points[0].y, 150);  // half of the extra buffer's own scale
  EXPECT_EQ(d.Lines()[1].color, Opaque(0x00FFFF));
  EXPECT_FALSE(d.display.RenderExtraBuffer(10));
  EXPECT_FALSE(d.display.RenderExtraBuffer(0));
  d.display.Style = 6;  // not drawn as an extra curve
  d.recorder->Clear();
  EXPECT_TRUE(d.display.RenderExtraBuffer(3));
  EXPECT_TRUE(d.Lines().empty());
}

TEST(NormalCurveTest, CentreCursorLineRunsFromTheCurveAtTheMiddleToThePlotTop) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(984);
  for (int i = 0; i < 984; ++i) buffer.SetAt(i, 100);
  d.display.Buffer = &buffer;
  d.display.Style = 1;
  d.display.ShowCenterMarker = true;
  ASSERT_TRUE(d.display.Render());
  const auto& cursor = d.Lines().back();
  EXPECT_EQ(cursor.color, Opaque(0x0000FF));
  EXPECT_EQ(cursor.points[0].x, 20 + 492);
  EXPECT_EQ(cursor.points[0].y, RowOf(buffer, 100));
  EXPECT_EQ(cursor.points[1].y, 40);
  EXPECT_EQ(d.display.CenterMarker->Sprite->Position.x, 512);
}

TEST(NormalCurveTest, MarkBarLiesTwoPixelsUnderThePlot) {
  RecordingDisplay d;
  d.NoGrid();
  TestBuffer buffer(1000, 0, 1e7f);
  buffer.ShowMark = true;
  buffer.MarkStart = 2.5e6f;
  buffer.MarkStop = 5e6f;
  d.display.Buffer = &buffer;
  d.display.Style = 1;
  ASSERT_TRUE(d.display.Render());
  const auto& bar = d.Lines().back();
  EXPECT_EQ(bar.color, Opaque(0x0080FF));
  EXPECT_EQ(bar.width, 3.0f);
  EXPECT_EQ(bar.points[0].y, 262);
  EXPECT_FLOAT_EQ(bar.points[0].x, 20 + 246);
  EXPECT_FLOAT_EQ(bar.points[1].x, 20 + 492);

  // Index way: the mark's point indices in the visible range, cut at the right edge.
  d.recorder->Clear();
  buffer.MarkStop = 8e6f;  // index 800, past the right edge
  d.display.Style = 2;
  d.display.FirstIndex = 0;
  d.display.LastIndex = 500;
  ASSERT_TRUE(d.display.Render());
  EXPECT_NEAR(d.Lines().back().points[0].x, 20 + 250.0 / 500 * 984, 1e-3);
  EXPECT_EQ(d.Lines().back().points[1].x, 1004);

  // An empty visible range draws no bar.
  d.recorder->Clear();
  d.display.LastIndex = 0;
  ASSERT_TRUE(d.display.Render());
  EXPECT_NE(d.Lines().back().color, Opaque(0x0080FF));
  EXPECT_EQ(d.display.IndexToX(10), 0.0);
}

TEST(NormalCurveTest, IndexToXHalvesTheIndexInTheMinMaxStyle) {
  RecordingDisplay d;
  d.display.FirstIndex = 100;
  d.display.LastIndex = 200;
  EXPECT_DOUBLE_EQ(d.display.IndexToX(150), 0.5 * 984);
  d.display.Style = 6;
  EXPECT_DOUBLE_EQ(d.display.IndexToX(300), 0.5 * 984);
}

}  // namespace
