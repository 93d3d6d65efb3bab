// Rectangles painted into a picture of the target's pixels: where it lies,
// which pixels each rectangle takes, and when the picture cannot stand in
// for the rectangles.
#include "platform/gfx/rectangle_picture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/gfx/batch_2d.h"

namespace platform::gfx {
namespace {

constexpr Argb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kSeeThrough = 0x80FFFFFFu, kClear = 0x00123456u;

// A pixel centre on a rectangle's left or lower edge is inside, one on its
// right or upper edge outside: from 10 to 14 across and 5.5 to 8.5 down,
// a rectangle takes columns 10 to 13 and rows 6 to 8 at the back buffer's
// size.
TEST(RectanglePictureTest, PixelsTakeTheColourOfTheRectangleOverTheirCentre) {
  std::vector<Vertex2D> quads;
  AddRectangle(quads, 10, 5.5f, 14, 8.5f, kRed);
  RectanglePicture picture;
  ASSERT_TRUE(PaintRectangles(quads, {1, 1}, picture));
  EXPECT_EQ(picture.left, 10);
  EXPECT_EQ(picture.top, 6);
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 3);

  // At half size it spans 5 to 7 and 2.75 to 4.25: columns 5 and 6, and
  // row 3 alone (centre 3.5; 4.5 lies below).
  ASSERT_TRUE(PaintRectangles(quads, {0.5f, 0.5f}, picture));
  EXPECT_EQ(picture.left, 5);
  EXPECT_EQ(picture.top, 3);
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 1);
}

struct OverlapCase {
  const char* name;
  Argb below, above;
  bool painted;  // else the rectangles must be drawn as they are
};

void PrintTo(const OverlapCase& overlap, std::ostream* out) { *out << overlap.name; }

class RectanglesOverOneAnother : public testing::TestWithParam<OverlapCase> {};

// A later rectangle paints over an earlier one: the picture shows the later
// colour where that is what drawing them in turn shows, and gives up where
// a see-through colour would blend over another.
TEST_P(RectanglesOverOneAnother, ShowTheLaterOneOrGiveUp) {
  const OverlapCase& c = GetParam();
  std::vector<Vertex2D> quads;
  AddRectangle(quads, 0, 0, 4, 4, c.below);
  AddRectangle(quads, 2, 2, 6, 6, c.above);
  AddRectangle(quads, 10, 0, 12, 2, kGreen);  // apart from both
  RectanglePicture picture;
  ASSERT_EQ(PaintRectangles(quads, {1, 1}, picture), c.painted);
  if (!c.painted) return;
  ASSERT_EQ(picture.width, 12);
  ASSERT_EQ(picture.height, 6);
  const auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x]; };
  EXPECT_EQ(at(1, 1), c.below);
  EXPECT_EQ(at(3, 3), c.above);
  EXPECT_EQ(at(5, 5), c.above);
  EXPECT_EQ(at(10, 1), kGreen);
  EXPECT_EQ(at(8, 1) >> 24, 0u);  // between them: clear
}

INSTANTIATE_TEST_SUITE_P(Colours, RectanglesOverOneAnother,
                         testing::Values(OverlapCase{"OpaqueOverOpaque", kRed, kGreen, true},
                                         OverlapCase{"OpaqueOverSeeThrough", kSeeThrough, kRed, true},
                                         OverlapCase{"SeeThroughOverClear", kClear, kSeeThrough, true},
                                         OverlapCase{"SeeThroughOverOpaque", kRed, kSeeThrough, false},
                                         OverlapCase{"SeeThroughOverSeeThrough", kSeeThrough, kSeeThrough, false}),
                         [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

TEST(RectanglePictureTest, RectanglesBetweenPixelCentresMakeNoPicture) {
  std::vector<Vertex2D> quads;
  AddRectangle(quads, 10.6f, 5, 11.4f, 9, kRed);  // no column centre within
  AddRectangle(quads, 20, 5.6f, 24, 6.4f, kRed);  // no row centre within
  RectanglePicture picture;
  EXPECT_FALSE(PaintRectangles(quads, {1, 1}, picture));
  EXPECT_FALSE(PaintRectangles({}, {1, 1}, picture));
}

// Many thin bars side by side fill most of their box and draw faster as one
// picture; a few rectangles, or small ones far apart, do not.
TEST(RectanglePictureTest, BarsSideBySideDrawFasterAsAPicture) {
  std::vector<Vertex2D> bars, few, scattered;
  for (int i = 0; i < 300; ++i) AddRectangle(bars, i, 100.5f - i % 20, i + 1, 160.5f, i % 2 ? kRed : kGreen);
  for (int i = 0; i < 3; ++i) AddRectangle(few, 100 * i, 0, 100 * i + 100, 50, kRed);
  for (int i = 0; i < 40; ++i) AddRectangle(scattered, 25 * i, 17 * i, 25 * i + 1, 17 * i + 1, kRed);
  EXPECT_TRUE(PictureDrawsFaster(bars, {1, 1}));
  EXPECT_TRUE(PictureDrawsFaster(bars, {0.6f, 0.4f}));
  EXPECT_FALSE(PictureDrawsFaster(few, {1, 1}));
  EXPECT_FALSE(PictureDrawsFaster(scattered, {1, 1}));
}

}  // namespace
}  // namespace platform::gfx
