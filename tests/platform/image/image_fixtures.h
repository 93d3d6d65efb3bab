#pragma once

// Small picture files built in memory by the tests themselves.
#include <cstdint>
#include <string>
#include <vector>

namespace testfixtures {

using Bytes = std::vector<uint8_t>;

struct Pixel {
  uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

// A picture as RGBA pixels, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
  Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A test pattern: every pixel differs from its neighbours.
Picture Pattern(int width, int height, bool withAlpha = false);

// Black, white, red, green, blue and grey: the palette of the indexed
// pictures.
const std::vector<Pixel>& SixColours();
// A picture of the first `colours` of SixColours(): pixel (x, y) takes
// colour (x + 2y) mod colours, so rows of odd width need padding.
Picture PaletteStripes(int width, int height, int colours);

// BMP with a 40-byte header: 24 or 32 bits straight from the picture;
// 1, 4 and 8 bits through `palette` (index of each pixel = the closest
// palette entry); bottom-up unless topDown.
Bytes MakeBmp(const Picture& picture, int bits, const std::vector<Pixel>& palette = {},
              bool topDown = false);
// 8-bit BMP compressed with RLE8 (indices taken from the red channel).
Bytes MakeBmpRle8(const Picture& picture, const std::vector<Pixel>& palette);
// 16-bit BMP (5-5-5).
Bytes MakeBmp16(const Picture& picture);
// True-colour TGA, 24 or 32 bits, raw or RLE, bottom-up unless topOrigin.
Bytes MakeTga(const Picture& picture, int bits, bool rle, bool topOrigin = false);
// PCX of 3 planes (24-bit) or 1 plane of 8 bits with a grey palette.
Bytes MakePcx(const Picture& picture, bool greyIndexed);
// Binary P6 (colour) or P5 (grey from red), or ASCII P3.
Bytes MakePnm(const Picture& picture, char kind);

// GIF with a 256-entry table from `palette` (indices as for MakeBmp),
// optionally with a transparent index, stored with literal codes only.
Bytes MakeGif(const Picture& picture, const std::vector<Pixel>& palette, int transparentIndex = -1);

// Photoshop document of one picture: grey (from red) or RGB, 8 or 16 bits
// (each value x 257), planes raw or PackBits, optionally followed by an
// alpha plane; with a resolution resource (150 x 300 pixels per inch)
// behind a resource of another kind, and a few bytes of layer data.
struct PsdKind {
  bool grey = false;
  bool rle = false;
  int bits = 8;
  bool alphaPlane = false;
};
Bytes MakePsd(const Picture& picture, const PsdKind& kind);
// Wireless bitmap of type 0: white (bit set) where red is 128 or more.
Bytes MakeWbmp(const Picture& picture);

// A little-endian TIFF of one directory from raw entries (values of one
// SHORT or LONG in place), followed by `tail`; an entry whose value is
// kTiffTailOffset gets the tail's offset.
struct TiffEntry {
  uint16_t tag;
  uint16_t type;  // 3 SHORT, 4 LONG
  uint32_t count;
  uint32_t value;
};
inline constexpr uint32_t kTiffTailOffset = 0xFFFFFFFF;
Bytes MakeTiff(const std::vector<TiffEntry>& entries, const Bytes& tail);

std::string ToString(const Bytes& bytes);

}  // namespace testfixtures
