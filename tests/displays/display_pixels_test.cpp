// The styles a user sees most, drawn on a real device and read back.
#include <gtest/gtest.h>

#include <vector>

#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/services/app_dir.h"

namespace {

using platform::gfx::Argb;

class DisplayPixelsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base.CheckDevice()) << base.LastError;
    ASSERT_TRUE(base.InitDevice(nullptr, 1024, 768)) << base.LastError;
    AppDir = ORVEX_TEST_APP_DIR "/";  // the symbol and cursor pictures
    display = std::make_unique<StdDisplay>(&base, 1024, 768);
    display->SetDisplayRect(20, 10, 984, 280);  // plot rows 40 to 260
    display->GridAlpha = 0;                     // no grid in the way
    display->BackgroundColor = 0x000000;
  }
  // Draws a frame and reads the back buffer (RGB only). The display sets the
  // clear colour that the next scene starts with, so the first frame only
  // brings the background.
  void Frame() {
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(base.BeginScene());
      ASSERT_TRUE(display->Render());
      ASSERT_TRUE(base.EndScene());
    }
    ASSERT_TRUE(base.BeginScene());
    ASSERT_TRUE(display->Render());
    pixels = base.Device->ReadBackBuffer();
    ASSERT_TRUE(base.EndScene());
  }
  Argb Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFFu; }
  // Pixels of the box around (x, y) that are not the black background.
  int Lit(int x, int y, int halfWidth, int halfHeight) const {
    int lit = 0;
    for (int row = y - halfHeight; row < y + halfHeight; ++row)
      for (int column = x - halfWidth; column < x + halfWidth; ++column) lit += Pixel(column, row) != 0;
    return lit;
  }

  ZXBase base;
  std::unique_ptr<StdDisplay> display;
  std::vector<Argb> pixels;
};

TEST_F(DisplayPixelsTest, BarsFillFromTheLowerEdgeUpToTheirLevel) {
  NormalBuffer buffer(300000);
  buffer.SetRange(0, 1.5e10f, 0, 255);
  for (int i = 0; i < 300000; ++i) buffer.SetAt(i, i < 150000 ? 51.0f : 204.0f);
  display->Buffer = &buffer;
  display->Style = 1;
  display->CurveColor = 0x00FFFF;  // yellow
  ASSERT_NO_FATAL_FAILURE(Frame());
  // Level 51 is a fifth of the plot (44 rows), 204 four fifths (176 rows).
  EXPECT_EQ(Pixel(200, 250), 0xFFFF00u);
  EXPECT_EQ(Pixel(200, 230), 0xFFFF00u);
  EXPECT_EQ(Pixel(200, 200), 0x000000u);
  EXPECT_EQ(Pixel(800, 100), 0xFFFF00u);
  EXPECT_EQ(Pixel(800, 70), 0x000000u);
}

TEST_F(DisplayPixelsTest, LineFollowsTheLevels) {
  NormalBuffer buffer(1000);
  buffer.SetRange(0, 1e7f, 0, 255);
  for (int i = 0; i < 1000; ++i) buffer.SetAt(i, i < 500 ? 0.0f : 255.0f);
  display->Buffer = &buffer;
  display->Style = 0;
  display->CurveColor = 0x0000FF;  // red
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_EQ(Pixel(200, 260), 0xFF0000u);  // level 0 on the lower edge
  EXPECT_EQ(Pixel(200, 150), 0x000000u);
  EXPECT_EQ(Pixel(800, 40), 0xFF0000u);  // level 255 on the top edge
}

TEST_F(DisplayPixelsTest, ExtendedBarsShowTheVisibleRange) {
  NormalBuffer buffer(300000);
  buffer.SetRange(0, 1.5e10f, 0, 255);
  for (int i = 100000; i < 101000; ++i) buffer.SetAt(i, 255.0f);
  display->Buffer = &buffer;
  display->Style = 3;
  display->CurveColor = 0x00FF00;
  display->FirstIndex = 100500;
  display->LastIndex = 101484;  // one bin per column, the first half at full level
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_EQ(Pixel(20 + 200, 60), 0x00FF00u);
  EXPECT_EQ(Pixel(20 + 800, 60), 0x000000u);
}

TEST_F(DisplayPixelsTest, WaterfallShowsTheOldestRowOnTop) {
  WaterfallBuffer water(100, 10);
  std::vector<float> row(100);
  for (int r = 0; r < 10; ++r) {
    std::fill(row.begin(), row.end(), r < 5 ? 1.0f : 0.0f);
    water.Insert(row.data(), false);
  }
  display->WaterBuffer = &water;
  display->Style = 4;
  ASSERT_NO_FATAL_FAILURE(Frame());
  const Argb bright = display->WaterPalette[255] & 0xFFFFFFu;
  EXPECT_EQ(Pixel(500, 50), bright);           // the oldest rows, top half
  EXPECT_EQ(Pixel(500, 240), 0x000000u);       // the newer rows, level 0
  EXPECT_NE(bright, 0x000000u);
}

TEST_F(DisplayPixelsTest, ShownSymbolAndCentreCursorAreDrawn) {
  display->MoveSymbols(300, 500);
  display->CenterMarker->Visible = true;
  display->ShowCenterMarker = true;
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_EQ(Lit(300, 500, 50, 64), 0);  // not shown yet
  EXPECT_GT(Lit(512, 260, 16, 16), 0);  // the cursor at the lower edge (no curve)
  display->Symbols->ShowSymbol(2, 30.0);
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_GT(Lit(300, 500, 50, 64), 100);
}

}  // namespace
