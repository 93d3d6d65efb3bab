/*
 * Tests ZImage and ImageBase: sizes and strides, regions, crops, colour conversions, alpha
 * blending, drawing, opening many file formats, PNG round trips and exchange with Qt images. The
 * fixture's log lets a failing call be recognised by the exact line it writes. ImageBytesAllocated
 * shows whether an image's bytes were given back. Two tests outside the fixture cover a
 * construction that fails and ends the process, and the report of bytes still held when ImageBase
 * is destroyed.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

#include "platform/ui/message_box.h"
#include "src/display/imagebase.h"
#include "src/services/app_dir.h"
#include "src/services/log.h"
#include "tests/platform/image/encoders.h"
#include "tests/platform/image/image_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

// Each test runs with the image layer started, the program's log in a
// temporary folder, and checks that every byte was given back.
class ImageBaseTest : public testing::Test {
 protected:
  // AppDir is saved here and restored in TearDown, so later tests see the folder they started
  // with.
  void SetUp() override {
    savedAppDir = AppDir;
    AppDir = folder.Path();
    LogList = &log;
    imageBase = std::make_unique<ImageBase>();
  }
  void TearDown() override {
    // The byte count is checked before imageBase is reset, because destroying ImageBase with bytes
    // still held shows a message.
    EXPECT_EQ(ImageBytesAllocated, 0);
    imageBase.reset();
    LogList = nullptr;
    AppDir = savedAppDir;
  }
  bool Logged(const std::string& line) const {
    const auto lines = log.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string Write(const std::string& name, const testfixtures::Bytes& bytes) {
    folder.WriteFile(name, testfixtures::ToString(bytes));
    return folder.File(name);
  }

  testsupport::TempFolder folder;
  LogLines log;
  std::string savedAppDir;
  std::unique_ptr<ImageBase> imageBase;
};

// Depth 0 is one bit per pixel rounded up to whole bytes: 10 pixels take 2 bytes. Depth d takes d
// bytes per pixel, and Bits16 doubles that, so depth 1 at width 10 gives 20. Each loop's image is
// freed before the next is made, so the counter equals one image's size. A width of 0 or a depth
// of 2 is refused.
TEST_F(ImageBaseTest, StridesFollowDepthAndType) {
  const struct {
    int depth;
    ZImageType type;
    int stride;
  } cases[] = {{0, ZImageType::Bits8, 2}, {1, ZImageType::Bits8, 10}, {3, ZImageType::Bits8, 30},
               {4, ZImageType::Bits8, 40}, {1, ZImageType::Bits16, 20}};
  for (const auto& c : cases) {
    ZImage image(10, 3, c.depth, c.type);
    EXPECT_EQ(image.stride, c.stride) << c.depth;
    EXPECT_EQ(image.size, c.stride * 3) << c.depth;
    EXPECT_EQ(ImageBytesAllocated, c.stride * 3);
  }
  ZImage empty;
  EXPECT_FALSE(empty.AllocImage(0, 3, 3, ZImageType::Bits8));
  EXPECT_FALSE(empty.AllocImage(3, 3, 2, ZImageType::Bits8));
}

// An all-zero region means the whole image, and a zero-size region is invalid. {-10, -10, 4, 4} is
// clipped to a 4 x 4 region starting at data. {2, 1, 30, 30} is clipped to 18 pixels wide, and its
// start lies one row of 20 * 3 bytes plus 2 pixels of 3 bytes into data.
TEST_F(ImageBaseTest, RegionsAreClippedAndEmptyOnesInvalid) {
  ZImage image(20, 10, 3, ZImageType::Bits8);
  image.SetROI({0, 0, 0, 0});
  EXPECT_TRUE(image.whole);
  EXPECT_TRUE(image.roiValid);
  image.SetROI({5, 5, 5, 5});
  EXPECT_FALSE(image.roiValid);
  image.SetROI({-10, -10, 4, 4});
  EXPECT_TRUE(image.roiValid);
  EXPECT_FALSE(image.whole);
  EXPECT_EQ(image.roiWidth, 4);
  EXPECT_EQ(image.roiHeight, 4);
  EXPECT_EQ(image.roiStart, image.data);
  image.SetROI({2, 1, 30, 30});
  EXPECT_EQ(image.roiStart, image.data + 20 * 3 + 2 * 3);
  EXPECT_EQ(image.roiWidth, 18);
}

// Cropping the whole image returns null and writes its log line. Byte 77 is placed at pixel (3,
// 2), the crop's top-left corner, so it becomes the crop's first byte; the width is 6 - 3 = 3.
TEST_F(ImageBaseTest, CropOfTheWholeImageFailsWithItsLogLine) {
  ZImage image(8, 8, 3, ZImageType::Bits8);
  EXPECT_EQ(image.Crop_C({0, 0, 0, 0}), nullptr);
  EXPECT_TRUE(Logged("Crop_C( TRect  ROI ) fehlgeschlagen"));
  image.data[(2 * 8 + 3) * 3] = 77;
  auto part = image.Crop_C({3, 2, 6, 4});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->width, 3);
  EXPECT_EQ(part->data[0], 77);
}

// ToGray on an image that is already one byte per pixel keeps the same buffer. One-bit rows are
// read most significant bit first. 0xA0 sets pixels 0 and 2, and 0x40 sets pixel 9; each set bit
// becomes 255 and each clear bit 0.
TEST_F(ImageBaseTest, GreyStaysAndOneBitBecomesBlackAndWhite) {
  ZImage grey(4, 2, 1, ZImageType::Bits8);
  grey.data[3] = 99;
  uint8_t* before = grey.data;
  EXPECT_TRUE(grey.ToGray({0, 0, 0, 0}));
  EXPECT_EQ(grey.data, before);

  ZImage bits(10, 1, 0, ZImageType::Bits8);
  bits.data[0] = 0xA0;
  bits.data[1] = 0x40;
  auto unpacked = bits.OneBitToGray_C();
  ASSERT_TRUE(unpacked);
  const std::vector<uint8_t> row(unpacked->data, unpacked->data + 10);
  EXPECT_EQ(row, (std::vector<uint8_t>{255, 0, 255, 0, 0, 0, 0, 0, 0, 255}));
}

// The result is a colour value with red in the low byte, so pure red is 0x0000FF. A hue of -240
// wraps to 120, which is green.
TEST_F(ImageBaseTest, HueZeroIsPureRedAsAColourValue) {
  EXPECT_EQ(HSVToRGB({0, 1, 255}), 0x0000FF);
  EXPECT_EQ(HSVToRGB({-240, 1, 255}), 0x00FF00);  // -240 wraps to 120: green
}

TEST_F(ImageBaseTest, BlendRaisesAlphaOnlyWhereTheTopOverlaps) {
  ZImage base(4, 4, 4, ZImageType::Bits8);
  ZImage top(3, 3, 4, ZImageType::Bits8);
  for (int i = 0; i < 9; ++i) top.data[4 * i] = 200, top.data[4 * i + 3] = 255;
  // The 3 x 3 top placed at (2, -1) is clipped to x 2..3 and y 0..1. Alpha becomes 255 only there
  // and stays 0 elsewhere. Pixel (3, 0) takes the top's first byte, 200. A three-byte base is
  // refused and logged.
  ASSERT_TRUE(base.AlphaBlendRGBA(&top, 2, -1));  // covers x 2..3, y 0..1
  auto alphaAt = [&](int x, int y) { return base.data[(y * 4 + x) * 4 + 3]; };
  EXPECT_EQ(alphaAt(2, 0), 255);
  EXPECT_EQ(alphaAt(3, 1), 255);
  EXPECT_EQ(alphaAt(1, 0), 0);
  EXPECT_EQ(alphaAt(2, 2), 0);
  EXPECT_EQ(base.data[(0 * 4 + 3) * 4], 200);
  ZImage rgb(2, 2, 3, ZImageType::Bits8);
  EXPECT_FALSE(rgb.AlphaBlendRGBA(&top, 0, 0));
  EXPECT_TRUE(Logged("AlphaBlendRGBA( ZImage * top, int cx, int cy ) fehlgeschlagen"));
}

// Each case gives the depth a file opens with: 24-bit BMP gives 3, 32-bit BMP gives 4, 1-bit BMP
// gives 0, and 8-bit palette BMP gives 3. The two JPEGs give 1 and 3, TGA 32 gives 4, the GIF
// cases give 3 and 4, and PSD and WBMP give 3. A missing file fails with its log line. Open(file,
// true) on the 24-bit BMP yields four bytes per pixel with alpha 255.
TEST_F(ImageBaseTest, OpenKeepsEachFilesOwnKind) {
  const testfixtures::Picture colour = testfixtures::Pattern(5, 3, true);
  const std::vector<testfixtures::Pixel> blackWhite = {{0, 0, 0, 255}, {255, 255, 255, 255}};
  const testfixtures::Picture twoTone{9, 2, std::vector<testfixtures::Pixel>(18, {255, 255, 255, 255})};
  const struct {
    std::string file;
    int depth;
    ZImageType type;
  } cases[] = {
      {Write("a.bmp", testfixtures::MakeBmp(colour, 24)), 3, ZImageType::Bits8},
      {Write("b.bmp", testfixtures::MakeBmp(colour, 32)), 4, ZImageType::Bits8},
      {Write("c.bmp", testfixtures::MakeBmp(twoTone, 1, blackWhite)), 0, ZImageType::Bits8},
      {Write("d.bmp", testfixtures::MakeBmp(twoTone, 8, blackWhite)), 3, ZImageType::Bits8},
      {Write("e.jpg", testfixtures::MakeJpeg(colour, true)), 1, ZImageType::Bits8},
      {Write("f.jpg", testfixtures::MakeJpeg(colour, false)), 3, ZImageType::Bits8},
      {Write("g.tga", testfixtures::MakeTga(colour, 32, true)), 4, ZImageType::Bits8},
      {Write("h.pcx", testfixtures::MakePcx(colour, false)), 3, ZImageType::Bits8},
      {Write("i.ppm", testfixtures::MakePnm(colour, '5')), 3, ZImageType::Bits8},
      {Write("j.gif", testfixtures::MakeGif(twoTone, blackWhite)), 3, ZImageType::Bits8},
      {Write("k.gif", testfixtures::MakeGif(twoTone, blackWhite, 0)), 4, ZImageType::Bits8},
      {Write("l.psd", testfixtures::MakePsd(colour, {.grey = true})), 3, ZImageType::Bits8},
      {Write("m.psd", testfixtures::MakePsd(colour, {.rle = true, .bits = 16, .alphaPlane = true})), 3,
       ZImageType::Bits8},
      {Write("n.wbmp", testfixtures::MakeWbmp(twoTone)), 3, ZImageType::Bits8},
  };
  for (const auto& c : cases) {
    ZImage image;
    ASSERT_TRUE(image.Open(c.file)) << c.file;
    EXPECT_EQ(image.depth, c.depth) << c.file;
    EXPECT_EQ(image.type, c.type) << c.file;
  }
  ZImage image;
  EXPECT_FALSE(image.Open(folder.File("missing.png")));
  EXPECT_TRUE(Logged("Open( AnsiString filename ) fehlgeschlagen"));
  EXPECT_TRUE(image.Open(cases[0].file, true));
  EXPECT_EQ(image.depth, 4);
  EXPECT_EQ(image.data[3], 255);
}

// Photoshop documents and wireless bitmaps come in as 8-bit RGB, or RGBA
// from the reader that asks for it.
TEST_F(ImageBaseTest, PsdAndWbmpOpenAsRgbWithTheirPixels) {
  const testfixtures::Picture colour = testfixtures::Pattern(6, 4);
  const struct {
    std::string file;
    bool grey;
  } cases[] = {{Write("raw.psd", testfixtures::MakePsd(colour, {})), false},
               {Write("rle.psd", testfixtures::MakePsd(colour, {.rle = true})), false},
               {Write("grey.psd", testfixtures::MakePsd(colour, {.grey = true})), true},
               {Write("grey_rle.psd", testfixtures::MakePsd(colour, {.grey = true, .rle = true})), true}};
  for (const auto& c : cases) {
    for (bool rgba : {false, true}) {
      ZImage image;
      // Each pixel must match the source. For grey documents the red value appears in all three
      // channels.
      ASSERT_TRUE(rgba ? image.Open(c.file, true) : image.Open(c.file)) << c.file;
      ASSERT_EQ(image.depth, rgba ? 4 : 3) << c.file;
      ASSERT_EQ(image.width, 6);
      ASSERT_EQ(image.height, 4);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
          const uint8_t* pixel = image.data + y * image.stride + x * image.depth;
          const testfixtures::Pixel want = colour.At(x, y);
          ASSERT_EQ(pixel[0], want.r) << c.file << " " << x << "," << y;
          ASSERT_EQ(pixel[1], c.grey ? want.r : want.g) << c.file << " " << x << "," << y;
          ASSERT_EQ(pixel[2], c.grey ? want.r : want.b) << c.file << " " << x << "," << y;
        }
    }
  }

  const testfixtures::Picture pattern = testfixtures::Pattern(10, 3);  // black below red 128, else white
  ZImage image;
  ASSERT_TRUE(image.Open(Write("w.wbmp", testfixtures::MakeWbmp(pattern))));
  ASSERT_EQ(image.depth, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t* pixel = image.data + y * image.stride + x * 3;
      // A WBMP pixel comes out as 0 or 255 in all three bytes.
      const uint8_t want = pattern.At(x, y).r >= 128 ? 255 : 0;
      ASSERT_EQ(std::vector<uint8_t>(pixel, pixel + 3), std::vector<uint8_t>(3, want)) << x << "," << y;
    }
}

// Each truncated or oversized file must fail through both Open overloads. It must leave data null
// and add exactly one log line, which names the overload that was called.
TEST_F(ImageBaseTest, PsdAndWbmpCutShortOrTooLargeFailWithTheLogLine) {
  const testfixtures::Picture colour = testfixtures::Pattern(6, 4);
  const testfixtures::Bytes psd = testfixtures::MakePsd(colour, {.rle = true});
  const testfixtures::Bytes wbmp = testfixtures::MakeWbmp(colour);
  testfixtures::Bytes tooLarge = testfixtures::MakePsd(colour, {});
  tooLarge[14] = 0x40;  // a billion rows
  const std::string files[] = {Write("cut.psd", testfixtures::Bytes(psd.begin(), psd.end() - 3)),
                               Write("cut.wbmp", testfixtures::Bytes(wbmp.begin(), wbmp.end() - 1)),
                               Write("large.psd", tooLarge),
                               Write("large.wbmp", {0, 0, 0x81, 0x80, 0x80, 0x00, 0x81, 0x80, 0x80, 0x00, 0xFF})};
  for (const std::string& file : files) {
    for (bool generic : {false, true}) {
      const size_t linesBefore = log.Lines().size();
      ZImage image;
      EXPECT_FALSE(generic ? image.Open(file, false) : image.Open(file)) << file;
      EXPECT_EQ(image.data, nullptr) << file;
      const auto lines = log.Lines();
      ASSERT_EQ(lines.size(), linesBefore + 1) << file;
      EXPECT_EQ(lines.back(), generic ? "Open( AnsiString filename, bool rgba ) fehlgeschlagen"
                                      : "Open( AnsiString filename ) fehlgeschlagen")
          << file;
    }
  }
}

// Seven kinds are saved as PNG and opened again, and must return the same depth, type and bytes.
// The fill is i * 31 + 7 modulo 256. At depth 0 a 13-pixel row takes 2 bytes, and the second byte
// uses only its top 5 bits. The & 0xF8 clears the 3 unused bits so the byte comparison sees only
// pixels.
TEST_F(ImageBaseTest, SavedPngsOpenAsTheSameImage) {
  const struct {
    int depth;
    ZImageType type;
  } cases[] = {{0, ZImageType::Bits8}, {1, ZImageType::Bits8}, {3, ZImageType::Bits8}, {4, ZImageType::Bits8},
               {1, ZImageType::Bits16}, {3, ZImageType::Bits16}, {4, ZImageType::Bits16}};
  for (const auto& c : cases) {
    ZImage image(13, 5, c.depth, c.type);
    for (int i = 0; i < image.size; ++i) image.data[i] = static_cast<uint8_t>(i * 31 + 7);
    if (c.depth == 0)
      for (int y = 0; y < 5; ++y) image.data[y * image.stride + 1] &= 0xF8;  // bits past the width clear
    const std::string path = folder.File("saved.png");
    ASSERT_TRUE(image.SavePNG(path)) << c.depth;
    ZImage back;
    ASSERT_TRUE(back.Open(path)) << c.depth;
    EXPECT_EQ(back.depth, c.depth);
    EXPECT_EQ(back.type, c.type);
    ASSERT_EQ(back.size, image.size);
    EXPECT_TRUE(std::equal(image.data, image.data + image.size, back.data)) << c.depth;
  }
}

// The white mask gets a filled disc of colour 0 at (31, 31) with radius 10. SetChannel copies the
// mask into byte 3, so the centre's alpha is 0 and the corner's alpha is 255, while green stays
// 255. Channel 4 does not exist at depth 4 and is refused.
TEST_F(ImageBaseTest, RadarStyleMaskFromGreyEllipseAndChannel) {
  // As the fast-detect textures are built: a filled picture, a grey mask
  // with a disc, the mask as alpha, saved as PNG.
  ZImage picture(64, 64, 4, ZImageType::Bits8);
  ASSERT_TRUE(picture.FillRect({0, 0, 64, 64}, 0x00FF00));
  ZImage mask(64, 64, 1, ZImageType::Bits8);
  ASSERT_TRUE(mask.FillRect({0, 0, 64, 64}, 0xFFFFFF));
  ASSERT_TRUE(mask.DrawEllipse({31, 31}, 10, 10, 0, true));
  ASSERT_TRUE(picture.SetChannel(mask, 3));
  EXPECT_EQ(picture.data[(31 * 64 + 31) * 4 + 3], 0);
  EXPECT_EQ(picture.data[(31 * 64 + 31) * 4 + 1], 255);
  EXPECT_EQ(picture.data[3], 255);
  EXPECT_FALSE(picture.SetChannel(mask, 4));
  ASSERT_TRUE(picture.SavePNG(folder.File("mask.png")));
}

// 0x0000FF is red. Its grey value 0.299 * 255 = 76.2 is stored as 76. ToRGBA with region {1, 1, 3,
// 3} crops to 2 pixels wide and sets alpha 128. A second ToRGBA on an image that already has four
// bytes per pixel keeps alpha 128. Back in RGB, red is the first byte, 255.
TEST_F(ImageBaseTest, ConversionsBetweenKinds) {
  ZImage rgb(6, 4, 3, ZImageType::Bits8);
  rgb.FillRect({0, 0, 6, 4}, 0x0000FF);  // red
  auto grey = rgb.ToGray_C({0, 0, 0, 0});
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->depth, 1);
  EXPECT_EQ(grey->data[0], 76);
  ASSERT_TRUE(rgb.ToRGBA(128, {1, 1, 3, 3}));  // with a region: cropped
  EXPECT_EQ(rgb.width, 2);
  EXPECT_EQ(rgb.depth, 4);
  EXPECT_EQ(rgb.data[3], 128);
  EXPECT_TRUE(rgb.ToRGBA(255, {0, 0, 0, 0}));  // already RGBA: unchanged
  EXPECT_EQ(rgb.data[3], 128);
  auto back = rgb.ToRGB_C({0, 0, 0, 0});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->depth, 3);
  EXPECT_EQ(back->data[0], 255);
}

// {2, 2, 2, 3} has left equal to right, so it is empty without being the all-zero whole-image
// region. Every conversion fails at each depth and leaves the image's width and depth unchanged.
TEST_F(ImageBaseTest, ConversionsOfAnEmptyRegionFailWhateverTheDepth) {
  const ImageROI empty{2, 2, 2, 3};  // not all zero, yet empty
  for (const int depth : {1, 3, 4}) {
    SCOPED_TRACE(depth);
    ZImage image(6, 4, depth, ZImageType::Bits8);
    EXPECT_EQ(image.ToRGBA_C(255, empty), nullptr);
    EXPECT_FALSE(image.ToRGBA(255, empty));
    EXPECT_EQ(image.ToRGB_C(empty), nullptr);
    EXPECT_EQ(image.ToGray_C(empty), nullptr);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.depth, depth);
  }
  EXPECT_TRUE(Logged("ToRGBA_C( BYTE alpha, TRect ROI ) fehlgeschlagen"));
  EXPECT_TRUE(Logged("ToRGBA( BYTE alpha, TRect ROI ) fehlgeschlagen"));
}

// Colour 0x102030 is stored as bytes 0x30, 0x20, 0x10, and the image keeps that order after
// resizing to 14 wide. An all-zero target size fails with its log line. The bitmap shows the
// colour as RGB (0x30, 0x20, 0x10). Reading back region {2, 1, 6, 3} gives 4 pixels of depth 3.
TEST_F(ImageBaseTest, SkinResizeAndBitmaps) {
  ZImage panel(80, 60, 3, ZImageType::Bits8);
  panel.FillRect({0, 0, 80, 60}, 0x102030);
  ASSERT_TRUE(panel.Resize({0, 0, 14, 4}, {0, 0, 0, 0}, 17));
  EXPECT_EQ(panel.width, 14);
  EXPECT_EQ(panel.data[0], 0x30);
  EXPECT_EQ(panel.data[2], 0x10);
  EXPECT_EQ(panel.Resize_C({0, 0, 0, 0}, {0, 0, 0, 0}, 17), nullptr);
  EXPECT_TRUE(Logged("Resize_C( TRect dst, TRect ROI, UINT mode ) fehlgeschlagen"));

  auto bitmap = panel.CreateBitmap({0, 0, 0, 0});
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixelColor(3, 2), QColor(0x30, 0x20, 0x10));
  ZImage fromBitmap(*bitmap, ImageROI{2, 1, 6, 3});
  EXPECT_EQ(fromBitmap.width, 4);
  EXPECT_EQ(fromBitmap.depth, 3);
  EXPECT_EQ(fromBitmap.data[0], 0x30);

  // In the one-bit bitmap a set bit shows black and a clear bit white.
  ZImage bits(8, 1, 0, ZImageType::Bits8);
  bits.data[0] = 0x80;
  auto mono = bits.CreateBitmap({0, 0, 0, 0});
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(mono->pixelColor(1, 0), QColor(Qt::white));
}

TEST_F(ImageBaseTest, OneBitPicturesResizeConvertAndDraw) {
  ZImage bits(16, 4, 0, ZImageType::Bits8);
  // Colour 1 sets the bits of the left eight pixels.
  ASSERT_TRUE(bits.FillRect({0, 0, 8, 4}, 1));  // left half black
  ASSERT_TRUE(bits.DrawEllipse({12, 2}, 1, 1, 1, true));
  auto small = bits.Resize_C({0, 0, 8, 2}, {0, 0, 0, 0}, 17);  // 1-bit takes mode 16
  ASSERT_TRUE(small);
  EXPECT_EQ(small->depth, 0);
  // The top nibble holds the first 4 of the 8 resized pixels, and all of them come from the set
  // left half.
  EXPECT_EQ(small->data[0] & 0xF0, 0xF0);
  // Region x 6..10 takes pixels 6 and 7 from the set half and pixel 8 from the clear half, which
  // becomes 0.
  auto rgb = bits.ToRGB_C({6, 0, 10, 1});
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->width, 4);
  // Through grey a set bit becomes 255, as OneBitToGray_C makes it.
  EXPECT_EQ(rgb->data[0], 255);
  EXPECT_EQ(rgb->data[2 * 3], 0);

  QImage canvas(20, 10, QImage::Format_RGB32);
  canvas.fill(Qt::red);
  QPainter painter(&canvas);
  // Drawn at (2, 3), a set bit paints black and pixel 9's clear bit paints white. Canvas x 1 lies
  // left of the picture and stays red.
  ASSERT_TRUE(bits.DrawToCanvas(&painter, 2, 3, {0, 0, 0, 0}));
  painter.end();
  EXPECT_EQ(canvas.pixelColor(2, 3), QColor(Qt::black));
  EXPECT_EQ(canvas.pixelColor(2 + 9, 3), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(1, 3), QColor(Qt::red));
}

TEST(ImageBaseLifetime, AnImageThatCannotBeMadeEndsTheProgramWithCode1) {
  // The block runs in a separate process. Its presenter prints the caption and text to stderr,
  // where the pattern matches both. Making an image of width 0 must end that process with exit
  // code 1.
  EXPECT_EXIT(
      {
        platform::SetMessagePresenter([](const std::string& text, const std::string& caption, platform::MessageButtons) {
          std::fprintf(stderr, "%s|%s\n", caption.c_str(), text.c_str());
          return platform::MessageResult::Ok;
        });
        ZImage impossible(0, 5, 3, ZImageType::Bits8);
      },
      testing::ExitedWithCode(1),
      "Prozess wird beendet\\|ZImage\\( int w, int h, int d, ZImageType type \\) fehlgeschlagen");
}

// A 10 x 10 image at depth 1 holds 100 bytes. Destroying ImageBase while it lives shows one
// message naming that count. After the image is freed the counter is 0, and a second ImageBase
// destroyed with nothing held shows no further message.
TEST(ImageBaseLifetime, ReportsBytesStillHeldAtTheStop) {
  std::vector<std::string> boxes;
  platform::SetMessagePresenter([&](const std::string& text, const std::string& caption, platform::MessageButtons) {
    boxes.push_back(caption + ": " + text);
    return platform::MessageResult::Ok;
  });
  auto base = std::make_unique<ImageBase>();
  auto image = std::make_unique<ZImage>(10, 10, 1, ZImageType::Bits8);
  base.reset();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Message: 100 Bytes nicht freigegeben");
  image.reset();
  EXPECT_EQ(ImageBytesAllocated, 0);
  base = std::make_unique<ImageBase>();
  base.reset();
  EXPECT_EQ(boxes.size(), 1u);
  platform::SetMessagePresenter(nullptr);
}

}  // namespace
