// Markers, fading symbols, curve commands, line interpolation and the
// level bar.
#include <gtest/gtest.h>

#include "src/display/renderobjects_bargraph.h"
#include "src/display/renderobjects_commands.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "tests/displays/recording_display.h"

namespace {

using namespace displaytest;

// The alpha is the top byte of the sprite's ARGB colour.
uint32_t Alpha(const DisplaySymbolBase& symbol) { return symbol.Sprite->Color >> 24; }

// The list reads time from the lambda, so the test moves the clock by changing `now`. A symbol
// shown for 2 s starts at alpha 255. One second in, it is 255 * (1 - 1/2) = 127.5, which becomes
// 127. Just past 2 s it is hidden.
TEST(DisplaySymbolTest, FadesFromFullOpacityToHiddenOverItsTime) {
  double now = 100.0;
  ZXBase base;
  DisplaySymbolList symbols(&base, [&] { return now; });
  DisplaySymbolBase* symbol = symbols.CreateSymbol("DisplaySymbol001.tga", 0x00FFFF, 255, 100, 128);
  ASSERT_NE(symbol, nullptr);
  EXPECT_FALSE(symbol->Visible);
  symbols.ShowSymbol(0, 2.0);
  symbols.RenderAll();
  EXPECT_TRUE(symbol->Visible);
  EXPECT_EQ(Alpha(*symbol), 255u);
  now += 1.0;
  symbols.RenderAll();
  EXPECT_EQ(Alpha(*symbol), 127u);
  EXPECT_EQ(symbol->Sprite->Color & 0xFFFFFFu, ColorToD3D(0x00FFFF));  // the fade keeps the colour
  // The total is 2.01 s, just beyond the fade time.
  now += 1.01;
  symbols.RenderAll();
  EXPECT_FALSE(symbol->Visible);
  now += 10;
  symbols.RenderAll();
  EXPECT_FALSE(symbol->Visible);  // stays hidden until shown again
  symbols.ShowSymbol(0, 1.0);
  symbols.RenderAll();
  EXPECT_TRUE(symbol->Visible);
}

// With one symbol, indices -1 and 1 are out of range: ShowSymbol ignores them and GetSymbol
// returns null. A duration of zero hides the symbol at its first render.
TEST(DisplaySymbolTest, ShownForNoTimeIsGoneAtOnceAndBadIndicesDoNothing) {
  double now = 5.0;
  ZXBase base;
  DisplaySymbolList symbols(&base, [&] { return now; });
  symbols.CreateSymbol("a.tga", 0xFFFFFF, 255, 10, 10);
  symbols.ShowSymbol(-1, 2.0);
  symbols.ShowSymbol(1, 2.0);
  EXPECT_FALSE(symbols.GetSymbol(0)->Visible);
  EXPECT_EQ(symbols.GetSymbol(1), nullptr);
  EXPECT_EQ(symbols.GetSymbol(-1), nullptr);
  symbols.ShowSymbol(0, 0.0);
  symbols.RenderAll();
  EXPECT_FALSE(symbols.GetSymbol(0)->Visible);
}

// While disabled, RenderAll leaves the symbol visible even though its 1 s has passed. The fade is
// measured against the clock, so the first render after re-enabling finds the time up and hides
// it.
TEST(DisplaySymbolTest, ADisabledListNeitherDrawsNorAdvancesItsFades) {
  double now = 0.0;
  ZXBase base;
  DisplaySymbolList symbols(&base, [&] { return now; });
  symbols.CreateSymbol("a.tga", 0xFFFFFF, 255, 10, 10);
  symbols.ShowSymbol(0, 1.0);
  symbols.Enabled = false;
  now = 5.0;
  symbols.RenderAll();
  EXPECT_TRUE(symbols.GetSymbol(0)->Visible);
  symbols.Enabled = true;
  symbols.RenderAll();
  EXPECT_FALSE(symbols.GetSymbol(0)->Visible);
}

// The display creates seven symbols, and MoveSymbols puts every sprite at the same position.
TEST(DisplaySymbolTest, DisplayMakesSevenSymbolsAndMovesThemTogether) {
  RecordingDisplay d;
  ASSERT_EQ(d.display.Symbols->Count(), 7);
  d.display.MoveSymbols(300, 200);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(d.display.Symbols->GetSymbol(i)->Sprite->Position.x, 300);
    EXPECT_EQ(d.display.Symbols->GetSymbol(i)->Sprite->Position.y, 200);
  }
}

// AddMarker returns indices in the order markers are added and places the sprite at the given x
// and y. New markers start hidden, and out-of-range indices give null.
TEST(MarkerTest, ListIndicesAndTheCursorColour) {
  ZXBase base;
  MarkerListBase markers;
  EXPECT_EQ(markers.AddMarker(&base, 10, 20), 0);
  EXPECT_EQ(markers.AddMarker(&base, 30, 40), 1);
  ASSERT_NE(markers.GetMarker(1), nullptr);
  EXPECT_EQ(markers.GetMarker(1)->Sprite->Position.y, 40);
  EXPECT_FALSE(markers.GetMarker(1)->Visible);
  EXPECT_EQ(markers.GetMarker(1)->Sprite->Color, 0xA000FFFFu);  // aqua at 160
  EXPECT_EQ(markers.GetMarker(-1), nullptr);
  EXPECT_EQ(markers.GetMarker(2), nullptr);
  markers.ClearAll();
  EXPECT_EQ(markers.Count(), 0);
}

// AddCommand takes row, style, colour and width in that order. SecondRow is left at 0.
TEST(GraphCommandTest, CommandsKeepTheirOrderAndValues) {
  GraphCommandList commands;
  commands.AddCommand(0, 2, 0x0000FF, 3);
  commands.AddCommand(4, 3, 0x00FF00, 1);
  ASSERT_EQ(commands.Count(), 2);
  const GraphCommandItem* second = commands.GetItem(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Row, 4);
  EXPECT_EQ(second->Style, 3);
  EXPECT_EQ(second->Color, 0x00FF00);
  EXPECT_EQ(second->Width, 1);
  EXPECT_EQ(second->SecondRow, 0);
  EXPECT_EQ(commands.GetItem(2), nullptr);
  EXPECT_EQ(commands.GetItem(-1), nullptr);
  commands.ClearAll();
  EXPECT_EQ(commands.Count(), 0);
}

// InterpolateOnLine sets point.y from point.x on the line through a and b, also beyond the
// segment: x = 20 gives 200 and x = -1 gives -10. For a vertical line (both x = 3) it leaves y
// unchanged at 7.
TEST(InterpolateOnLineTest, ValueOfTheStraightLineAlsoOutsideTheSegment) {
  const platform::gfx::Vec2 a{0, 0}, b{10, 100};
  const struct {
    float x, y;
  } cases[] = {{5, 50}, {20, 200}, {-1, -10}};
  for (const auto& c : cases) {
    platform::gfx::Vec2 point{c.x, 12345};
    InterpolateOnLine(point, a, b);
    EXPECT_FLOAT_EQ(point.y, c.y) << c.x;
  }
  platform::gfx::Vec2 point{5, 7};
  InterpolateOnLine(point, {3, 0}, {3, 9});
  EXPECT_EQ(point.y, 7);
}

// The bar starts at (10, 50) with full length 400 and width 6. Its end x is 10 + 400 * Value /
// Maximum, with no clamp. For example, 50/200 gives 110, 400/200 gives 810 and 1/200 gives 12.
TEST(BargarphLineTest, LengthFollowsValueOverMaximum) {
  ZXBase base;
  BargarphLine bar(&base, 10, 50, 400, 6);
  auto backend = std::make_unique<RecordingBackend>();
  RecordingBackend* recorder = backend.get();
  bar.Line = std::move(backend);
  // Neither render draws anything: the first because the bar is invisible, the second because
  // Maximum is 0.
  bar.Render();  // invisible, maximum 0
  bar.Visible = true;
  bar.Render();  // maximum 0
  EXPECT_TRUE(recorder->lines.empty());
  bar.Maximum = 200;
  const struct {
    uint32_t value;
    float end;
  } cases[] = {{50, 110}, {400, 810}, {1, 12}};
  for (const auto& c : cases) {
    recorder->Clear();
    bar.Value = c.value;
    bar.Render();
    ASSERT_EQ(recorder->lines.size(), 1u);
    const auto& line = recorder->lines[0];
    EXPECT_EQ(line.points[0].x, 10);
    EXPECT_EQ(line.points[0].y, 50);
    EXPECT_EQ(line.points[1].x, c.end) << c.value;
    EXPECT_EQ(line.color, 0xFF00FF00u);
    EXPECT_EQ(line.width, 6.0f);
    EXPECT_FALSE(line.antialias);
  }
  // The Antialias setting is passed through to the recorded line draw.
  bar.Antialias = true;
  bar.Render();
  EXPECT_TRUE(recorder->lines.back().antialias);
  // A bar of no length shows nothing, not a dot of its width.
  recorder->Clear();
  bar.Value = 0;
  bar.Render();
  EXPECT_TRUE(recorder->lines.empty());
}

}  // namespace
