// The band bar: which band is painted where, in which of the two colours,
// and where its sprite is drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "src/display/display_text.h"
#include "src/services/settings_rangedefs.h"
#include "tests/displays/recording_display.h"

namespace {

using namespace displaytest;

const QColor kFirst = ToQColor(0x002680), kSecond = ToQColor(0x004080);

// Whether row y from x1 to x2 (exclusive) is a strip of `colour`: most
// pixels have it (the others may be its name's letters) and none has the
// background or the other band colour.
bool Strip(const QImage& image, int y, int x1, int x2, const QColor& colour,
           std::initializer_list<QColor> foreign = {QColor(0, 0, 0)}) {
  int matching = 0;
  for (int x = x1; x < x2; ++x) {
    const QColor pixel = image.pixelColor(x, y);
    if (pixel == colour) ++matching;
    for (const QColor& other : foreign)
      if (pixel == other) return false;
  }
  return matching * 2 > x2 - x1;
}

TEST(RangeBarTest, BandsArePlacedOnTheirRowsAndAlternateColoursAlsoForSkippedBands) {
  RangeDefList bands;
  bands.AddItem("beyond", 2100, 2000);  // outside: skipped, flips the colour
  bands.AddItem("AAA", 300, 100);     // 100..300 of 0..1000 MHz
  bands.AddItem("in", 250, 200);      // inside band, lower row, narrow
  bands.AddItem("tail", 1200, 800);   // ends after the range
  bands.GetItem(2)->Inside = true;
  RecordingDisplay d;
  d.display.BackgroundColor = 0x000000;
  QImage picture;
  d.display.CreateRangeBar(&bands, &picture, 0, 1000);
  EXPECT_EQ(d.display.MarginTop, 60);
  ASSERT_EQ(picture.width(), 984);
  ASSERT_EQ(picture.height(), 24);
  const int w = 984;
  // "AAA" got the second colour (the skipped band flipped it), on the upper row.
  EXPECT_TRUE(Strip(picture, 11, w * 100 / 1000, w * 300 / 1000, kSecond, {QColor(0, 0, 0), kFirst}));
  EXPECT_EQ(picture.pixelColor(w * 200 / 1000, 18), kFirst);  // "in" below it
  EXPECT_EQ(picture.pixelColor(w * 100 / 1000, 18), QColor(0, 0, 0));
  EXPECT_TRUE(Strip(picture, 11, w * 800 / 1000, w, kSecond, {QColor(0, 0, 0), kFirst}));  // "tail" up to the right edge
  EXPECT_EQ(picture.pixelColor(w * 800 / 1000 - 2, 11), QColor(0, 0, 0));
  // A band wider than its name is labelled, one narrower is not.
  int white = 0;
  for (int x = w * 100 / 1000; x < w * 300 / 1000; ++x)
    for (int y = 0; y < 12; ++y) white += picture.pixelColor(x, y).lightness() > 200;
  EXPECT_GT(white, 0);
  bands.GetItem(1)->Name = std::string(80, 'W');
  d.display.CreateRangeBar(&bands, &picture, 0, 1000);
  white = 0;
  for (int x = w * 100 / 1000; x < w * 300 / 1000; ++x)
    for (int y = 0; y < 12; ++y) white += picture.pixelColor(x, y).lightness() > 200;
  EXPECT_EQ(white, 0);
}

TEST(RangeBarTest, ABandCoveringTheRangeFillsTheRow) {
  RangeDefList bands;
  bands.AddItem("wide", 5000, 0);
  RecordingDisplay d;
  QImage picture;
  d.display.CreateRangeBar(&bands, &picture, 100, 200);
  EXPECT_TRUE(Strip(picture, 11, 0, 984, kFirst));
}

TEST(RangeBarTest, AnEmptyRangePaintsNoBands) {
  RangeDefList bands;
  bands.AddItem("band", 200, 100);
  RecordingDisplay d;
  d.display.BackgroundColor = 0x00FF00;
  QImage picture;
  d.display.CreateRangeBar(&bands, &picture, 150, 150);
  EXPECT_TRUE(Strip(picture, 5, 0, 984, QColor(0, 255, 0), {kFirst, kSecond}));
}

TEST(RangeBarTest, SpriteIsDrawnAboveThePlotAndAPictureOnlyWhenShown) {
  RecordingDisplay d;
  EXPECT_FALSE(d.display.RenderRangeBar());
  RangeDefList bands;
  d.display.CreateRangeBar(&bands, static_cast<QImage*>(nullptr), 0, 1000);
  ASSERT_TRUE(d.display.RangeBarSprite);
  EXPECT_TRUE(d.display.RenderRangeBar());
  EXPECT_EQ(d.display.RangeBarSprite->Position.x, 20);
  EXPECT_EQ(d.display.RangeBarSprite->Position.y, 42);
  EXPECT_EQ(d.display.RangeBarSprite->Color, 0xA0FFFFFFu);

  RecordingDisplay other;
  QLabel hidden;
  hidden.resize(300, 30);
  other.display.CreateRangeBar(&bands, &hidden, 0, 1000);
  EXPECT_EQ(other.display.MarginTop, 30);
  EXPECT_TRUE(hidden.pixmap().isNull());
  hidden.show();
  bands.AddItem("band", 1000, 0);
  other.display.CreateRangeBar(&bands, &hidden, 0, 1000);
  EXPECT_EQ(other.display.MarginTop, 60);
  const QImage painted = hidden.pixmap().toImage();
  ASSERT_EQ(painted.width(), 300);
  EXPECT_EQ(painted.pixelColor(1, 14), kFirst);
  EXPECT_NE(painted.pixelColor(1, 16), kFirst);  // the lower half is for inside bands
}

}  // namespace
