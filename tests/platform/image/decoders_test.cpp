// Every reader on small pictures the tests write themselves, then on
// truncated and corrupted copies of them (these must fail with a reason
// and never crash; the sanitizers watch the memory).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "platform/image/decoders.h"
#include "platform/image/pixel_ops.h"
#include "platform/image/png_writer.h"
#include "tests/platform/image/encoders.h"
#include "tests/platform/image/image_fixtures.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/temp_folder.h"

namespace platform::image {
namespace {

using testfixtures::Picture;
using testfixtures::Pixel;

// Returns pixel (x, y) of an 8-bit raster as RGBA, so grey and colour results compare against the
// same Picture. Its offset is the stride times y plus the channel count times x. A single channel
// is repeated into r, g and b, and a raster without alpha reads as 255.
Pixel RgbAt(const Raster& r, int x, int y) {
  const uint8_t* p = r.pixels.data() + r.Stride() * y + static_cast<size_t>(x) * r.channels;
  if (r.channels == 1) return {p[0], p[0], p[0], 255};
  return {p[0], p[1], p[2], r.channels == 4 ? p[3] : uint8_t{255}};
}

// Reads pixel x of a 1-bit row, most significant bit first. For example, x = 10 is in byte 1,
// shifted right by 7 - 2 = 5.
bool BitAt(const Raster& r, int x, int y) { return (r.pixels[r.Stride() * y + x / 8] >> (7 - x % 8)) & 1; }

// Checks the size first, since the ASSERT stops the test there, then each pixel's colour within
// the tolerance. Alpha is compared only when asked, because readers without alpha always report
// 255.
void ExpectSamePicture(const Raster& r, const Picture& p, bool alpha, int tolerance = 0) {
  ASSERT_EQ(r.width, p.width);
  ASSERT_EQ(r.height, p.height);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const Pixel got = RgbAt(r, x, y), want = p.At(x, y);
      ASSERT_NEAR(got.r, want.r, tolerance) << x << "," << y;
      ASSERT_NEAR(got.g, want.g, tolerance) << x << "," << y;
      ASSERT_NEAR(got.b, want.b, tolerance) << x << "," << y;
      if (alpha) {
        ASSERT_EQ(got.a, want.a) << x << "," << y;
      }
    }
  }
}

TEST(BmpReader, ReadsEveryDepth) {
  const Picture colour = testfixtures::Pattern(7, 3);
  const Picture withAlpha = testfixtures::Pattern(5, 4, true);
  std::string error;
  auto r24 = DecodeBmp(testfixtures::MakeBmp(colour, 24), error);
  ASSERT_TRUE(r24) << error;
  EXPECT_EQ(r24->channels, 3);
  ExpectSamePicture(*r24, colour, false);

  // With the flag set the rows are stored top to bottom, and the result must read the same as the
  // bottom-up file.
  auto topDown = DecodeBmp(testfixtures::MakeBmp(colour, 24, {}, true), error);
  ASSERT_TRUE(topDown) << error;
  ExpectSamePicture(*topDown, colour, false);

  auto r32 = DecodeBmp(testfixtures::MakeBmp(withAlpha, 32), error);
  ASSERT_TRUE(r32) << error;
  EXPECT_EQ(r32->channels, 4);
  ExpectSamePicture(*r32, withAlpha, true);

  // Both depths use six stripes of the six-colour palette.
  for (int bits : {8, 4}) {
    const Picture indexed = testfixtures::PaletteStripes(9, 3, 6);
    auto r = DecodeBmp(testfixtures::MakeBmp(indexed, bits, testfixtures::SixColours()), error);
    ASSERT_TRUE(r) << bits << ": " << error;
    EXPECT_EQ(r->channels, 3) << bits;  // palettes decoded to RGB
    ExpectSamePicture(*r, indexed, false);
  }

  auto rle = DecodeBmp(testfixtures::MakeBmpRle8(testfixtures::PaletteStripes(11, 4, 3), testfixtures::SixColours()), error);
  ASSERT_TRUE(rle) << error;
  ExpectSamePicture(*rle, testfixtures::PaletteStripes(11, 4, 3), false);

  auto r16 = DecodeBmp(testfixtures::MakeBmp16(colour), error);
  ASSERT_TRUE(r16) << error;
  // A 16-bit file keeps 5 bits per channel, so a value may come back up to 8 off.
  ExpectSamePicture(*r16, colour, false, 8);  // 5 bits per channel
}

TEST(BmpReader, OneBitKeepsBitsWithSetMeaningDark) {
  const Picture picture = testfixtures::PaletteStripes(13, 2, 2);  // black and white
  std::string error;
  for (const auto& palette : {std::vector<Pixel>{testfixtures::SixColours()[0], testfixtures::SixColours()[1]},     // 0 black
                              std::vector<Pixel>{testfixtures::SixColours()[1], testfixtures::SixColours()[0]}}) {  // 0 white
    auto r = DecodeBmp(testfixtures::MakeBmp(picture, 1, palette), error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->bitsPerSample, 1);
    // 13 one-bit pixels need 2 bytes per row.
    EXPECT_EQ(r->Stride(), 2u);
    // Whichever palette order is used, a set bit marks the black pixel.
    for (int x = 0; x < 13; ++x) EXPECT_EQ(BitAt(*r, x, 0), picture.At(x, 0).r == 0) << x;
  }
}

// Two palette colours on the same side of mid-grey stay apart: the darker
// one becomes the set (dark) bit, the lighter one the clear bit.
const std::vector<std::vector<Pixel>> kTwoColourPalettes = {
    {{0xCC, 0x40, 0x3C, 255}, {0x6C, 0x68, 0x5D, 255}},  // both dark, 0 lighter
    {{0x6C, 0x68, 0x5D, 255}, {0xCC, 0x40, 0x3C, 255}},  // both dark, 0 darker
    {{0xF0, 0xF0, 0xF0, 255}, {0xC8, 0xC8, 0xC8, 255}},  // both light
    {{0xFF, 0xFF, 0xFF, 255}, {0x00, 0x00, 0x00, 255}},  // white and black
};

// Bit set where the picture shows the darker of the two palette colours.
void ExpectDarkerColourSet(const Raster& r, const Picture& picture, const std::vector<Pixel>& palette) {
  // The weights add up to 1000. On equal luma, the first palette entry counts as the darker one.
  auto luma = [](Pixel p) { return p.r * 299 + p.g * 587 + p.b * 114; };
  const Pixel darker = luma(palette[0]) <= luma(palette[1]) ? palette[0] : palette[1];
  ASSERT_EQ(r.bitsPerSample, 1);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) ASSERT_EQ(BitAt(r, x, y), picture.At(x, y) == darker) << x << "," << y;
}

Picture TwoColourPicture(const std::vector<Pixel>& palette) {
  Picture picture{13, 2, {}};
  // (i * 7 / 3) % 2 gives 0,0,0,1,1,1,0,... for i = 0 to 6. Runs of both colours therefore have
  // uneven lengths and cross byte edges and the row end at 13.
  for (int i = 0; i < 26; ++i) picture.pixels.push_back(palette[(i * 7 / 3) % 2]);
  return picture;
}

TEST(BmpReader, OneBitWithTwoColoursOnOneSideOfGreyKeepsThemApart) {
  for (const auto& palette : kTwoColourPalettes) {
    const Picture picture = TwoColourPicture(palette);
    std::string error;
    auto r = DecodeBmp(testfixtures::MakeBmp(picture, 1, palette), error);
    ASSERT_TRUE(r) << error;
    ExpectDarkerColourSet(*r, picture, palette);
  }
}

TEST(PngReader, OneBitPaletteWithTwoColoursOnOneSideOfGreyKeepsThemApart) {
  testsupport::TempFolder folder;
  for (const auto& palette : kTwoColourPalettes) {
    const Picture picture = TwoColourPicture(palette);
    Raster indices;
    indices.width = picture.width;
    indices.height = picture.height;
    indices.channels = 1;
    indices.bitsPerSample = 1;
    indices.pixels.assign(indices.Stride() * picture.height, 0);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if (picture.At(x, y) == palette[1]) indices.pixels[indices.Stride() * y + x / 8] |= 0x80 >> (x % 8);
    std::array<Rgba, 256> colours{};
    for (int i = 0; i < 2; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b, 255};
    PngPicture png;
    png.pixels = {indices.pixels.data(), indices.width, indices.height, indices.Stride(), 0};
    png.bitDepth = 1;
    png.colorType = PngColorType::Palette;
    png.palette = &colours;
    png.paletteEntries = 2;
    std::string error;
    // The picture is written to a file and its bytes read back, so DecodePng sees a real file.
    ASSERT_TRUE(WritePng(folder.File("two.png"), png, error)) << error;
    Bytes bytes;
    ASSERT_TRUE(ReadFileBytes(folder.File("two.png"), bytes, error));
    auto r = DecodePng(bytes, error);
    ASSERT_TRUE(r) << error;
    ExpectDarkerColourSet(*r, picture, palette);
  }
}

TEST(TgaReader, ReadsRawAndRleInBothOrigins) {
  const Picture picture = testfixtures::Pattern(6, 5, true);
  Picture runs{9, 2, {}};
  // With width 9, 7 pixels of one colour are followed by 11 of the other. The second run has 2
  // pixels in row 0 and 9 in row 1, so an RLE packet has to carry on across the row end.
  for (int i = 0; i < 18; ++i) runs.pixels.push_back(i < 7 ? Pixel{1, 2, 3, 200} : Pixel{9, 8, 7, 255});
  std::string error;
  // Raw and RLE files with bottom and top origin, each at 32 and 24 bits.
  for (bool rle : {false, true})
    for (bool top : {false, true}) {
      auto r32 = DecodeTga(testfixtures::MakeTga(picture, 32, rle, top), error);
      ASSERT_TRUE(r32) << error;
      EXPECT_EQ(r32->channels, 4);  // alpha kept
      ExpectSamePicture(*r32, picture, true);
      auto r24 = DecodeTga(testfixtures::MakeTga(runs, 24, rle, top), error);
      ASSERT_TRUE(r24) << error;
      EXPECT_EQ(r24->channels, 3);
      ExpectSamePicture(*r24, runs, false);
    }
}

TEST(PcxAndPnmReaders, ReadColourAndGrey) {
  const Picture picture = testfixtures::Pattern(5, 3);
  std::string error;
  auto pcx = DecodePcx(testfixtures::MakePcx(picture, false), error);
  ASSERT_TRUE(pcx) << error;
  ExpectSamePicture(*pcx, picture, false);
  auto greyPcx = DecodePcx(testfixtures::MakePcx(picture, true), error);
  ASSERT_TRUE(greyPcx) << error;
  // The grey file's pixel (3, 2) comes back with green equal to the source's red.
  EXPECT_EQ(RgbAt(*greyPcx, 3, 2).g, picture.At(3, 2).r);

  // '6' is binary colour and '3' is ASCII colour, as GuessFileType names them below.
  for (char kind : {'6', '3'}) {
    auto pnm = DecodePnm(testfixtures::MakePnm(picture, kind), error);
    ASSERT_TRUE(pnm) << kind << ": " << error;
    ExpectSamePicture(*pnm, picture, false);
  }
  auto grey = DecodePnm(testfixtures::MakePnm(picture, '5'), error);
  ASSERT_TRUE(grey) << error;
  EXPECT_EQ(grey->channels, 1);
  // With one channel and width 5, byte 7 is pixel (2, 1).
  EXPECT_EQ(grey->pixels[7], picture.pixels[7].r);
}

TEST(GifReader, ReadsTheFirstPictureWithItsTransparency) {
  // The picture is 31 * 19 = 589 pixels.
  const Picture picture = testfixtures::PaletteStripes(31, 19, 6);  // 589 pixels: several clear codes
  std::string error;
  auto rgb = DecodeGif(testfixtures::MakeGif(picture, testfixtures::SixColours()), error);
  ASSERT_TRUE(rgb) << error;
  EXPECT_EQ(rgb->channels, 3);
  ExpectSamePicture(*rgb, picture, false);
  // The last argument makes palette index 2 transparent, and the read gains an alpha channel.
  auto rgba = DecodeGif(testfixtures::MakeGif(picture, testfixtures::SixColours(), 2), error);
  ASSERT_TRUE(rgba) << error;
  EXPECT_EQ(rgba->channels, 4);
  EXPECT_EQ(RgbAt(*rgba, 0, 1).a, 0);    // index 2 (x + 2y = 2)
  EXPECT_EQ(RgbAt(*rgba, 0, 0).a, 255);
}

// A pattern with a run of one colour across its middle third, long enough
// to be packed in several runs.
Picture PatternWithRun(int width, int height) {
  Picture picture = testfixtures::Pattern(width, height, true);
  for (int y = 0; y < height; ++y)
    for (int x = width / 3; x < width * 2 / 3; ++x) picture.pixels[static_cast<size_t>(y) * width + x] = {12, 34, 56, 78};
  return picture;
}

Picture GreyFromRed(Picture picture) {
  for (Pixel& p : picture.pixels) p.g = p.b = p.r;
  return picture;
}

TEST(PsdReader, ReadsTheMergedGreyOrRgbPictureRawAndPacked) {
  // At width 300 the run covers columns 100 to 199 in every row.
  const Picture picture = PatternWithRun(300, 4);
  // 2 * 2 * 2 * 2 = 16 kinds of file.
  for (bool grey : {false, true})
    for (bool rle : {false, true})
      for (int bits : {8, 16})
        for (bool alphaPlane : {false, true}) {
          const testfixtures::PsdKind kind{grey, rle, bits, alphaPlane};
          const std::string name = std::string(grey ? "grey" : "rgb") + (rle ? " rle " : " raw ") +
                                   std::to_string(bits) + (alphaPlane ? " with alpha" : "");
          std::string error;
          auto r = DecodePsd(testfixtures::MakePsd(picture, kind), error);
          ASSERT_TRUE(r) << name << ": " << error;
          EXPECT_EQ(r->channels, grey ? 1 : 3) << name;
          EXPECT_EQ(r->bitsPerSample, bits) << name;
          EXPECT_EQ(r->dpiX, 150.0) << name;
          EXPECT_EQ(r->dpiY, 300.0) << name;
          // ConvertTo8Bit with 3 channels lets grey and 16-bit results compare against an 8-bit
          // RGB picture. Grey results are checked against a copy whose green and blue equal its
          // red.
          ExpectSamePicture(ConvertTo8Bit(*r, 3), grey ? GreyFromRed(picture) : picture, false);
          if (bits == 16) {
            uint16_t sample;
            // Reads channel 0 of pixel (7, 3) in native byte order: row 3 times the stride, plus 2
            // bytes per sample times the channel count times 7. An 8-bit value v widens to v *
            // 257, for example 0x12 to 0x1212.
            std::memcpy(&sample, r->pixels.data() + r->Stride() * 3 + 2 * r->channels * 7, 2);
            EXPECT_EQ(sample, picture.At(7, 3).r * 257) << name;
          }
        }
}

// Each case changes the header or the compression field of a valid file.
TEST(PsdReader, KindsItDoesNotReadFailWithTheirReason) {
  const Picture picture = testfixtures::Pattern(5, 3);
  const Bytes valid = testfixtures::MakePsd(picture, {});
  // A raw 5 x 3 picture with 3 channels ends in 45 bytes of data. These follow the two-byte
  // compression field, so that field starts 47 bytes from the end and +1 below is its low byte.
  const size_t compression = valid.size() - 5 * 3 * 3 - 2;
  // By the PSD header layout, each offset is the low byte of a field: 0 is the signature, 5 the
  // version, 13 the channel count, 23 the depth, 25 the colour mode. Offset 14 is the high byte of
  // the height, which makes the size implausible. The reason must match exactly.
  const struct {
    size_t offset;
    uint8_t value;
    const char* reason;
  } cases[] = {{0, 'X', "PSD: no 8BPS signature"},          {5, 2, "PSD: unsupported version 2"},
               {25, 4, "PSD: unsupported colour mode 4"},   {23, 32, "PSD: unsupported depth 32"},
               {13, 2, "PSD: unsupported channel count 2"}, {compression + 1, 2, "PSD: unsupported compression 2"},
               {14, 0x40, "PSD: implausible size"}};
  for (const auto& c : cases) {
    Bytes file = valid;
    file[c.offset] = c.value;
    std::string error;
    EXPECT_FALSE(DecodePsd(file, error)) << c.reason;
    EXPECT_EQ(error, c.reason);
  }
}

TEST(WbmpReader, ReadsWhiteAsAClearBitAtMultiByteSizes) {
  // Width 13 leaves padding bits in the last byte, and width 200 needs a multi-byte width field.
  for (const Picture& picture : {testfixtures::Pattern(13, 5), testfixtures::Pattern(200, 3)}) {
    const Bytes file = testfixtures::MakeWbmp(picture);
    std::string error;
    auto r = DecodeWbmp(file, error);
    ASSERT_TRUE(r) << picture.width << ": " << error;
    ASSERT_EQ(r->width, picture.width);
    ASSERT_EQ(r->height, picture.height);
    EXPECT_EQ(r->bitsPerSample, 1);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) ASSERT_EQ(BitAt(*r, x, y), picture.At(x, y).r < 128) << x << "," << y;
    for (int y = 0; y < picture.height; ++y)  // the padding past the width stays clear
      for (int x = picture.width; x < static_cast<int>(r->Stride()) * 8; ++x) ASSERT_FALSE(BitAt(*r, x, y)) << x;
    // Read without alpha as 8-bit, each bit expands to pure black or pure white.
    auto rgb = DecodeAs8Bit(file, false, error);
    ASSERT_TRUE(rgb) << error;
    EXPECT_EQ(RgbAt(*rgb, 4, 1), picture.At(4, 1).r >= 128 ? (Pixel{255, 255, 255, 255}) : (Pixel{0, 0, 0, 255}));
  }
}

TEST(JpegReader, ReadsColourAndGrey) {
  // A flat 16 x 8 colour keeps the lossy compression close: within 4 per channel.
  Picture flat{16, 8, std::vector<Pixel>(128, {200, 100, 50, 255})};
  std::string error;
  auto colour = DecodeJpeg(testfixtures::MakeJpeg(flat, false), error);
  ASSERT_TRUE(colour) << error;
  EXPECT_EQ(colour->channels, 3);
  ExpectSamePicture(*colour, flat, false, 4);
  auto grey = DecodeJpeg(testfixtures::MakeJpeg(flat, true), error);
  ASSERT_TRUE(grey) << error;
  EXPECT_EQ(grey->channels, 1);
  EXPECT_NEAR(grey->pixels[0], 200, 2);
}

TEST(TiffReader, ReadsBilevelSixteenBitGreyAndColour) {
  testsupport::TempFolder folder;
  const Picture picture = testfixtures::Pattern(10, 3);
  std::string error;
  Bytes bytes;
  testfixtures::WriteTiff(folder.File("a.tif"), picture, testfixtures::kTiffBilevel);
  ASSERT_TRUE(ReadFileBytes(folder.File("a.tif"), bytes, error));
  auto bilevel = DecodeTiff(bytes, error);
  ASSERT_TRUE(bilevel) << error;
  EXPECT_EQ(bilevel->bitsPerSample, 1);
  // A bilevel bit is set where the source red is below 128.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(BitAt(*bilevel, x, 1), picture.At(x, 1).r < 128) << x;

  testfixtures::WriteTiff(folder.File("b.tif"), picture, testfixtures::kTiffGrey16);
  ASSERT_TRUE(ReadFileBytes(folder.File("b.tif"), bytes, error));
  auto grey16 = DecodeTiff(bytes, error);
  ASSERT_TRUE(grey16) << error;
  EXPECT_EQ(grey16->bitsPerSample, 16);
  uint16_t sample;
  // Pixel (4, 2) of the 16-bit grey file, in native order, must equal its 8-bit red widened by
  // 257.
  std::memcpy(&sample, grey16->pixels.data() + grey16->Stride() * 2 + 2 * 4, 2);
  EXPECT_EQ(sample, picture.At(4, 2).r * 257);

  testfixtures::WriteTiff(folder.File("c.tif"), picture, testfixtures::kTiffRgb);
  ASSERT_TRUE(ReadFileBytes(folder.File("c.tif"), bytes, error));
  auto rgb = DecodeTiff(bytes, error);
  ASSERT_TRUE(rgb) << error;
  ExpectSamePicture(*rgb, picture, false);
}

TEST(TiffReader, StraightAlphaComesBackUnchanged) {
  testsupport::TempFolder folder;
  Picture picture = testfixtures::Pattern(9, 4, true);  // alpha from 0 up
  // Pixel 3 is (3, 0), with alpha 64. Premultiplied, its red would drop to about 47 * 64 / 255 =
  // 11.
  picture.pixels[3] = {47, 46, 44, 64};
  testfixtures::WriteTiff(folder.File("straight.tif"), picture, testfixtures::kTiffRgbStraightAlpha);
  Bytes bytes;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(folder.File("straight.tif"), bytes, error));
  auto rgba = DecodeTiff(bytes, error);
  ASSERT_TRUE(rgba) << error;
  EXPECT_EQ(rgba->channels, 4);
  ExpectSamePicture(*rgba, picture, true);
  // Opened without its alpha, the colours are those stored, not darkened.
  auto rgb = DecodeAs8Bit(bytes, false, error);
  ASSERT_TRUE(rgb) << error;
  EXPECT_EQ(RgbAt(*rgb, 3, 0), (Pixel{47, 46, 44, 255}));
}

// Every strip of these files is damaged: the library reports it, and so
// must the reader.
TEST(TiffReader, ALibraryErrorWhileDecodingFailsTheRead) {
  testsupport::TempFolder folder;
  const Picture picture = testfixtures::Pattern(24, 6);
  for (int kind : {testfixtures::kTiffRgb, testfixtures::kTiffBilevel}) {
    testfixtures::WriteTiff(folder.File("lzw.tif"), picture, kind, true);
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(folder.File("lzw.tif"), bytes, error));
    ASSERT_TRUE(DecodeTiff(bytes, error)) << error;
    // The strips lie between the header and the directory at the end.
    const uint32_t directory = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    ASSERT_GT(directory, 16u);
    // Overwrites everything between the 8-byte header and the directory with a repeating pattern.
    // The tags stay intact, so the library starts decoding and fails on the strip data.
    for (uint32_t i = 8; i < directory; ++i) bytes[i] = static_cast<uint8_t>(0xFF - i % 7);
    EXPECT_FALSE(DecodeTiff(bytes, error)) << kind;
    EXPECT_NE(error.find("TIFF"), std::string::npos) << error;
  }
}

// Headers that make a library ask for far more memory than the picture
// could need fail before it does.
TEST(TiffReader, SamplesPerPixelBeyondAnyPictureFailWithoutTheMemory) {
  using testfixtures::kTiffTailOffset;
  // The fields are TIFF tags by number. The picture is 7691 x 2096 with 8 bits, no compression and
  // 65280 samples per pixel, and its one strip is 64 bytes of 0x55 at kTiffTailOffset. Rows sized
  // by that many samples would need far more memory than 64 bytes of data could ever fill.
  const Bytes tiff = testfixtures::MakeTiff(
      {{256, 4, 1, 7691}, {257, 4, 1, 2096}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1},
       {273, 4, 1, kTiffTailOffset}, {277, 3, 1, 65280}, {278, 4, 1, 7}, {279, 4, 1, 64}, {284, 3, 1, 1}},
      Bytes(64, 0x55));
  // The watch records the largest single allocation made while it lives.
  testsupport::LargestAllocationWatch watch;
  std::string error;
  EXPECT_FALSE(DecodeTiff(tiff, error));
  EXPECT_FALSE(error.empty());
  // Where the watch cannot see allocations, only the failure is checked.
  if (testsupport::LargestAllocationWatch::Available()) {
    EXPECT_LT(watch.Largest(), 16u << 20);
  }
}

TEST(PngReader, AChunkLongerThanAnyPictureNeedsFailsWithoutTheMemory) {
  // The PNG signature.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // IHDR: 11 x 7 pixels, depth 8, colour type 3 (palette).
  const Bytes header = testfixtures::PngChunk("IHDR", {0, 0, 0, 11, 0, 0, 0, 7, 8, 3, 0, 0, 0});
  png.insert(png.end(), header.begin(), header.end());
  png.insert(png.end(), {0x65, 0x00, 0x32, 0x25, 't', 'E', 'X', 't'});  // 1.7 GB of text announced
  // 8 signature bytes, plus 25 for the IHDR chunk (length, type, 13 data bytes, CRC), plus 8 for
  // the next chunk's length and type. That makes 41, and the file ends right after the announced
  // chunk.
  ASSERT_EQ(png.size(), 41u);
  testsupport::LargestAllocationWatch watch;
  std::string error;
  EXPECT_FALSE(DecodePng(png, error));
  EXPECT_FALSE(error.empty());
  if (testsupport::LargestAllocationWatch::Available()) {
    EXPECT_LT(watch.Largest(), 16u << 20);
  }
}

// An error of the library after the header (here a quantisation table cut
// short behind the scan data) fails the read; the leak check at the end of
// the test process sees that nothing stayed allocated.
TEST(JpegReader, AnErrorAfterTheHeaderFailsAndFreesWhatTheReadTook) {
  // A CMYK JPEG of an 11 x 7 pattern.
  const Bytes whole = testfixtures::MakeCmykJpeg(testfixtures::Pattern(11, 7, true));
  const Bytes scanStart = {0xFF, 0xDA};
  const auto sos = std::search(whole.begin(), whole.end(), scanStart.begin(), scanStart.end());
  ASSERT_NE(sos, whole.end());
  // The big-endian length of the scan header, which counts its own two bytes but not the marker.
  const size_t scanHeader = (sos[2] << 8) | sos[3];
  // Keeps the marker, the scan header and 16 bytes of scan data, then appends a DQT marker with
  // nothing after it.
  Bytes cut(whole.begin(), sos + 2 + scanHeader + 16);
  cut.insert(cut.end(), {0xFF, 0xDB});
  std::string error;
  EXPECT_FALSE(DecodeJpeg(cut, error));
  EXPECT_NE(error.find("DQT"), std::string::npos) << error;
}

TEST(PngWriter, RoundTripsEveryDepthAndColourType) {
  testsupport::TempFolder folder;
  const struct {
    int channels;
    int bits;
    PngColorType type;
  } cases[] = {{1, 1, PngColorType::Palette}, {1, 8, PngColorType::Grey},    {3, 8, PngColorType::Rgb},
               {4, 8, PngColorType::RgbAlpha}, {1, 16, PngColorType::Grey},  {3, 16, PngColorType::Rgb},
               {4, 16, PngColorType::RgbAlpha}};
  // Only entries 0 and 1 are used, as paletteEntries says.
  std::array<Rgba, 256> oneBitPalette{};
  oneBitPalette[0] = {255, 255, 255, 0};
  oneBitPalette[1] = {0, 0, 0, 0};
  for (const auto& c : cases) {
    for (const bool fast : {false, true}) {
      const int width = 11, height = 3;
      Raster source;
      source.width = width;
      source.height = height;
      source.channels = c.channels;
      source.bitsPerSample = c.bits;
      source.pixels.resize(source.Stride() * height);
      // i * 37 + 11 wraps at 256, giving a varied byte pattern.
      for (size_t i = 0; i < source.pixels.size(); ++i) source.pixels[i] = static_cast<uint8_t>(i * 37 + 11);
      if (c.bits == 1)
        for (int y = 0; y < height; ++y) source.pixels[source.Stride() * y + 1] &= 0xE0;  // unused bits clear
      PngPicture picture;
      picture.pixels = {source.pixels.data(), width, height, source.Stride(), 0};
      picture.bitDepth = c.bits;
      picture.colorType = c.type;
      picture.palette = &oneBitPalette;
      picture.paletteEntries = 2;
      // Both the fast setting and the default must round-trip.
      picture.fast = fast;
      std::string error;
      const std::string path = folder.File("round.png");
      ASSERT_TRUE(WritePng(path, picture, error)) << error;
      Bytes bytes;
      ASSERT_TRUE(ReadFileBytes(path, bytes, error));
      auto back = DecodePng(bytes, error);
      ASSERT_TRUE(back) << c.channels << "x" << c.bits << ": " << error;
      EXPECT_EQ(back->channels, c.channels) << c.bits;
      EXPECT_EQ(back->bitsPerSample, c.bits) << c.channels;
      // The whole buffer must match byte for byte, 16-bit samples and row padding included.
      EXPECT_EQ(back->pixels, source.pixels) << c.channels << "x" << c.bits << (fast ? ", fast" : "");
    }
  }
}

TEST(PngWriter, FailsCleanlyOnAnUnwritablePath) {
  uint8_t pixel[3] = {1, 2, 3};
  PngPicture picture;
  picture.pixels = {pixel, 1, 1, 3, 3};
  std::string error;
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", picture, error));
  EXPECT_FALSE(error.empty());
}

TEST(Decode, GuessesTheTypeFromTheContent) {
  const Picture picture = testfixtures::Pattern(4, 4);
  const struct {
    Bytes file;
    FileType type;
  } cases[] = {{testfixtures::MakeBmp(picture, 24), FileType::Bmp},
               {testfixtures::MakeJpeg(picture, false), FileType::Jpeg},
               {testfixtures::MakePcx(picture, false), FileType::Pcx},
               {testfixtures::MakeTga(picture, 24, false), FileType::Tga},
               {testfixtures::MakePnm(picture, '6'), FileType::PnmBinary},
               {testfixtures::MakePnm(picture, '3'), FileType::PnmAscii},
               {testfixtures::MakePsd(picture, {}), FileType::Psd},
               {testfixtures::MakeWbmp(picture), FileType::Wbmp},
               {testfixtures::MakeWbmp(testfixtures::Pattern(200, 2)), FileType::Wbmp},
               {Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, FileType::Gif},
               {Bytes{1, 2, 3}, FileType::Unknown}};
  // Each type is guessed from the bytes alone. The second WBMP has a width of 200, which needs a
  // multi-byte field.
  for (const auto& c : cases) EXPECT_EQ(GuessFileType(c.file), c.type);
  std::string error;
  // A grey PNM read with alpha requested comes back as 4 channels. Byte 3, the first pixel's
  // alpha, must be 255.
  auto rgba = DecodeAs8Bit(testfixtures::MakePnm(picture, '5'), true, error);
  ASSERT_TRUE(rgba) << error;
  EXPECT_EQ(rgba->channels, 4);
  EXPECT_EQ(rgba->pixels[3], 255);
  // A GIF signature alone is recognised as GIF, but decoding it fails with a reason.
  EXPECT_FALSE(Decode(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, error));  // no picture in it
  EXPECT_FALSE(error.empty());
}

TEST(Decode, HeadersClaimingHugePicturesFailWithoutTheMemory) {
  const Picture tiny = testfixtures::Pattern(2, 2);
  Bytes bmp = testfixtures::MakeBmp(tiny, 24);
  // The BMP width and height fields at 18 and 22 are little-endian: 0x1F40 = 8000.
  bmp[18] = 0x40, bmp[19] = 0x1F, bmp[22] = 0x40, bmp[23] = 0x1F;  // 8000 x 8000
  Bytes tga = testfixtures::MakeTga(tiny, 32, true);
  tga[12] = 0x40, tga[13] = 0x1F, tga[14] = 0x40, tga[15] = 0x1F;
  Bytes pcx = testfixtures::MakePcx(tiny, false);
  pcx[10] = 0x40, pcx[11] = 0x1F;  // 8000 rows
  Bytes psdRaw = testfixtures::MakePsd(tiny, {});
  // PSD stores the height at 14 to 17 and the width at 18 to 21, big-endian. Setting their low two
  // bytes to 0x1F40 gives 8000 x 8000.
  psdRaw[16] = psdRaw[20] = 0x1F, psdRaw[17] = psdRaw[21] = 0x40;
  Bytes psdRle = testfixtures::MakePsd(tiny, {.rle = true});
  psdRle[16] = psdRle[20] = 0x1F, psdRle[17] = psdRle[21] = 0x40;
  // A WBMP of type 0 with a zero header byte. Width and height are each 0xBE, 0x40 in seven-bit
  // groups, 62 * 128 + 64 = 8000, and only two data bytes follow.
  const Bytes wbmp = {0, 0, 0xBE, 0x40, 0xBE, 0x40, 0xFF, 0x00};
  for (const Bytes& file : {bmp, tga, pcx, psdRaw, psdRle, wbmp}) {
    std::string error;
    EXPECT_FALSE(Decode(file, error));
    // Each reader has to find the claimed size larger than the data and say "truncated".
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  }
}

// Truncated and corrupted copies of a valid file of each format.
class BadInput : public testing::TestWithParam<int> {};

// Builds one valid file per format index; the index order must match FormatName.
Bytes ValidFile(int format) {
  const Picture picture = testfixtures::Pattern(23, 9, true);
  switch (format) {
    case 0:
      return testfixtures::MakeBmp(picture, 24);
    case 1:
      return testfixtures::MakeBmpRle8(testfixtures::PaletteStripes(23, 9, 5), testfixtures::SixColours());
    case 2:
      return testfixtures::MakeTga(picture, 32, true);
    case 3:
      return testfixtures::MakePcx(picture, false);
    case 4:
      return testfixtures::MakePnm(picture, '6');
    case 5:
      return testfixtures::MakeJpeg(picture, false);
    case 8:
      return testfixtures::MakeGif(testfixtures::PaletteStripes(23, 9, 6), testfixtures::SixColours(), 1);
    case 9:
      return testfixtures::MakePsd(picture, {});
    case 10:
      return testfixtures::MakePsd(PatternWithRun(23, 9), {.rle = true, .alphaPlane = true});
    case 11:
      return testfixtures::MakeWbmp(testfixtures::Pattern(61, 17));
    case 6: {
      testsupport::TempFolder folder;
      std::string error;
      // The PNG is written from the 4-channel raster that reading a raw TGA of the picture gives
      // back.
      Raster r = *DecodeTga(testfixtures::MakeTga(picture, 32, false), error);
      PngPicture png;
      png.pixels = {r.pixels.data(), r.width, r.height, r.Stride(), 4};
      png.colorType = PngColorType::RgbAlpha;
      WritePng(folder.File("p.png"), png, error);
      Bytes bytes;
      ReadFileBytes(folder.File("p.png"), bytes, error);
      return bytes;
    }
    default: {  // 7
      testsupport::TempFolder folder;
      testfixtures::WriteTiff(folder.File("t.tif"), picture, testfixtures::kTiffRgb);
      Bytes bytes;
      std::string error;
      ReadFileBytes(folder.File("t.tif"), bytes, error);
      return bytes;
    }
  }
}

TEST_P(BadInput, TruncatedFilesFailWithAReasonAndCorruptedOnesNeverCrash) {
  const Bytes valid = ValidFile(GetParam());
  ASSERT_GT(valid.size(), 64u);
  std::string error;
  // The valid file must decode first, so later failures come from the cut or the damage.
  ASSERT_TRUE(Decode(valid, error)) << error;

  // The step is max(1, size / 97), so about 97 lengths from 0 up are tried.
  for (size_t length = 0; length < valid.size(); length += std::max<size_t>(1, valid.size() / 97)) {
    const Bytes cut(valid.begin(), valid.begin() + length);
    std::string reason;
    const auto result = Decode(cut, reason);
    // Cuts up to half the file must fail with a reason. Longer ones must only not crash.
    if (length <= valid.size() / 2) {
      EXPECT_FALSE(result) << "length " << length;
      EXPECT_FALSE(reason.empty()) << "length " << length;
    }
  }
  // Seeded per format, so a failing round repeats on every run.
  std::mt19937 random(1234 + GetParam());
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = valid;
    // Between 1 and 8 bytes are replaced, cycling with the round.
    for (int flips = 0; flips < 1 + round % 8; ++flips)
      damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    std::string reason;
    const auto result = Decode(damaged, reason);
    if (!result) {
      EXPECT_FALSE(reason.empty());
    } else {
      // An accepted damaged file must still give a raster that passes Valid().
      EXPECT_TRUE(result->Valid());
    }
  }
}

std::string FormatName(const testing::TestParamInfo<int>& info) {
  // The order follows ValidFile's switch: 6 is PNG, 7 TIFF, 8 GIF.
  static const char* const kNames[] = {"Bmp", "BmpRle", "TgaRle", "Pcx", "Pnm", "Jpeg", "Png", "Tiff", "Gif", "Psd", "PsdRle", "Wbmp"};
  return kNames[info.param];
}

// One instance per format index, 0 to 11.
INSTANTIATE_TEST_SUITE_P(EveryFormat, BadInput, testing::Range(0, 12), FormatName);

}  // namespace
}  // namespace platform::image
