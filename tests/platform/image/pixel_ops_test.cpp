/*
 * Tests for resizing, alpha blending, HSV conversion, drawing and channel conversion on PixelView
 * buffers. Each test wraps a small byte vector in a view and checks the exact bytes the operation
 * leaves behind, so a test shows both the arithmetic and the edge cases such as clipping,
 * wrap-around and kept alpha.
 */
#include <gtest/gtest.h>

#include "platform/image/drawing.h"
#include "platform/image/pixel_ops.h"
#include "platform/image/resize.h"

namespace platform::image {
namespace {

// Rows are tightly packed. bytesPerPixel 0 means one bit per pixel, with each row rounded up to
// whole bytes: width 10 gives (10 + 7) / 8 = 2 bytes.
PixelView ViewOf(std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel) {
  const size_t stride = bytesPerPixel ? static_cast<size_t>(width) * bytesPerPixel : (width + 7) / 8;
  return {pixels.data(), width, height, stride, bytesPerPixel};
}

TEST(Resize, BoxAveragesAndHighQualityKeepsFlatAreasFlat) {
  std::vector<uint8_t> row = {0, 0, 255, 255};
  std::vector<uint8_t> half(2);
  // The box filter shrinks 4 to 2 by averaging pairs: {0, 0} gives 0 and {255, 255} gives 255.
  ResizePixels(ViewOf(row, 4, 1, 1), 1, 1, half.data(), 2, 1, 2, ResizeFilter::Box);
  EXPECT_EQ(half, (std::vector<uint8_t>{0, 255}));

  std::vector<uint8_t> square = {10, 20, 30, 40};
  std::vector<uint8_t> one(1);
  // The whole 2 x 2 block averages to (10 + 20 + 30 + 40) / 4 = 25.
  ResizePixels(ViewOf(square, 2, 2, 1), 1, 1, one.data(), 1, 1, 1, ResizeFilter::Box);
  EXPECT_EQ(one[0], 25);

  // A skin-sized shrink of a flat RGB picture stays exactly flat.
  std::vector<uint8_t> flat(80 * 60 * 3);
  // The first channel of every pixel is 200 and the other two are 50, so any weighting that sums
  // to one per channel must reproduce these exact values.
  for (size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<uint8_t>(i % 3 == 0 ? 200 : 50);
  std::vector<uint8_t> small(14 * 4 * 3);
  // 80 / 14 and 60 / 4 are not whole numbers, so the filter's weights cover fractional source
  // pixels, and rounding must not drift away from the flat values.
  ResizePixels(ViewOf(flat, 80, 60, 3), 3, 1, small.data(), 14, 4, 14 * 3, ResizeFilter::HighQuality);
  for (size_t i = 0; i < small.size(); ++i) ASSERT_EQ(small[i], i % 3 == 0 ? 200 : 50) << i;

  std::vector<uint8_t> enlarged(4);
  // Nearest-neighbour enlargement of {0, 255} to four pixels repeats each source pixel twice.
  ResizePixels(ViewOf(half, 2, 1, 1), 1, 1, enlarged.data(), 4, 1, 4, ResizeFilter::Nearest);
  EXPECT_EQ(enlarged, (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(Resize, SixteenBitSamplesAndOneBitPictures) {
  std::vector<uint16_t> wide = {1000, 3000};
  std::vector<uint16_t> one(1);
  // The view is built by hand: a stride of 4 bytes holds two 2-byte samples. The samples are read
  // in native byte order.
  PixelView view{reinterpret_cast<uint8_t*>(wide.data()), 2, 1, 4, 2};
  ResizePixels(view, 1, 2, reinterpret_cast<uint8_t*>(one.data()), 1, 1, 2, ResizeFilter::Box);
  // (1000 + 3000) / 2 = 2000, which shows that averaging works on whole 16-bit values.
  EXPECT_EQ(one[0], 2000);

  std::vector<uint8_t> bits = {0xF0, 0xF0};  // 8 x 2: left half set
  std::vector<uint8_t> out(2, 0);
  // Each output bit covers a 2 x 2 block. The two left blocks are fully set and the two right
  // blocks are clear, which gives 1100 0000 = 0xC0.
  ResizeOneBit(ViewOf(bits, 8, 2, 0), out.data(), 4, 1, 1, 128, ResizeFilter::Box);
  EXPECT_EQ(out[0], 0xC0);
}

TEST(AlphaBlend, BlendsOnlyTheOverlapAndKeepsTheBaseAlpha) {
  std::vector<uint8_t> base(3 * 1 * 4, 0);
  // The base is three black pixels, each with alpha 10.
  for (int x = 0; x < 3; ++x) base[4 * x + 3] = 10;
  std::vector<uint8_t> top = {255, 255, 255, 128, 255, 0, 0, 255};
  // The top picture is placed at x = 2. Its first pixel lands on the base's last pixel, and its
  // second falls past the right edge and must be skipped.
  AlphaBlendRgba(ViewOf(base, 3, 1, 4), ViewOf(top, 2, 1, 4), 2, 0);  // second top pixel outside
  EXPECT_EQ(base[0], 0);
  // White at alpha 128 over black gives 255 * 128 / 255 = 128.
  EXPECT_EQ(base[8], 128);
  EXPECT_EQ(base[11], 10);
}

TEST(HsvToRgb, WrapsHuesAndScalesValue) {
  const struct {
    double hue, saturation, value;
    Rgba expected;
  } cases[] = {{0, 1, 255, {255, 0, 0, 255}},    {120, 1, 255, {0, 255, 0, 255}},
               {-120, 1, 255, {0, 0, 255, 255}},  {360, 1, 255, {255, 0, 0, 255}},
               {60, 0, 100, {100, 100, 100, 255}}, {180, 0.5, 0, {0, 0, 0, 255}}};
  for (const auto& c : cases) EXPECT_EQ(HsvToRgb(c.hue, c.saturation, c.value), c.expected) << c.hue;
}

TEST(Drawing, EllipseFillsItsInsideAndFillRectClips) {
  std::vector<uint8_t> grey(21 * 21, 0);
  const PixelView view = ViewOf(grey, 21, 21, 1);
  // Radii are 5 across and 3 down, centred at (10, 10). In a one-byte view the colour's red is
  // written.
  DrawEllipse(view, 10, 10, 5, 3, {255, 0, 0, 255}, true);
  EXPECT_EQ(grey[10 * 21 + 10], 255);
  // Column 15 = 10 + 5 is on the edge and inside. Row 13 = 10 + 3 is inside. One step further out
  // is untouched.
  EXPECT_EQ(grey[10 * 21 + 15], 255);
  EXPECT_EQ(grey[10 * 21 + 16], 0);
  EXPECT_EQ(grey[13 * 21 + 10], 255);
  EXPECT_EQ(grey[14 * 21 + 10], 0);
  EXPECT_EQ(grey[7 * 21 + 15], 0);  // outside at the corner of the box

  std::vector<uint8_t> outline(21 * 21, 0);
  // With fill false only the edge is drawn: (18, 10) lies 8 from the centre, and the centre stays
  // 0.
  DrawEllipse(ViewOf(outline, 21, 21, 1), 10, 10, 8, 8, {9, 0, 0, 255}, false);
  EXPECT_EQ(outline[10 * 21 + 18], 9);
  EXPECT_EQ(outline[10 * 21 + 10], 0);  // hollow

  // The rectangle is left, top, right, bottom, with right and bottom exclusive. After clipping at
  // 0 it covers pixels 0 and 1 in each direction, so (2, 2) stays 0.
  FillRect(view, {-5, -5, 2, 2}, {7, 0, 0, 255});
  EXPECT_EQ(grey[0], 7);
  EXPECT_EQ(grey[1 * 21 + 1], 7);
  EXPECT_EQ(grey[2 * 21 + 2], 0);

  std::vector<uint8_t> bits(2 * 3, 0);
  // The view is 10 x 3 bits, 2 bytes per row. Row 1 is bytes 2 and 3, and bits 6 to 9 set the
  // lowest two bits of byte 2 (0x03) and the highest two of byte 3 (0xC0).
  FillRectOneBit(ViewOf(bits, 10, 3, 0), {6, 1, 10, 2}, true);
  EXPECT_EQ(bits[2], 0x03);
  EXPECT_EQ(bits[3], 0xC0);
}

TEST(Conversions, GreyChannelsAndBrightness) {
  std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0};
  std::vector<uint8_t> grey(2);
  ToGrey8(ViewOf(rgb, 2, 1, 3), 3, 1, grey.data(), 2);
  // These values are consistent with luma weights 0.299 and 0.587: 255 * 0.299 is about 76 and 255
  // * 0.587 is about 150.
  EXPECT_EQ(grey, (std::vector<uint8_t>{76, 150}));

  std::vector<uint8_t> rgba(8);
  RgbToRgba(ViewOf(rgb, 2, 1, 3), rgba.data(), 8, 77);
  EXPECT_EQ(rgba[3], 77);
  std::vector<uint8_t> alpha = {1, 2};
  // Channel 3 of each 4-byte pixel takes one byte from the source, so the second pixel's alpha at
  // index 7 becomes 2.
  ReplaceChannel(ViewOf(rgba, 2, 1, 4), 4, 1, 3, alpha.data(), 2);
  EXPECT_EQ(rgba[7], 2);

  std::vector<uint8_t> bits = {0xA0};
  std::vector<uint8_t> unpacked(3);
  // 0xA0 = 1010 0000, read most significant bit first, gives one byte per pixel for the first
  // three pixels.
  UnpackOneBitRow(bits.data(), 3, unpacked.data());
  EXPECT_EQ(unpacked, (std::vector<uint8_t>{1, 0, 1}));

  std::vector<uint8_t> picture = {200, 100, 51, 77};
  // Brightness -0.2 subtracts 0.2 * 255 = 51 from each colour channel: 200 gives 149, 100 gives
  // 49, 51 gives 0.
  AdjustBrightnessContrast(ViewOf(picture, 1, 1, 4), 4, -0.2, 0);
  EXPECT_EQ(picture, (std::vector<uint8_t>{149, 49, 0, 77}));  // 51 darker, alpha kept
}

}  // namespace
}  // namespace platform::image
