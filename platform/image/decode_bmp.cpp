// Windows bitmaps: core and info headers, 1/4/8/16/24/32 bits, RLE4 and
// RLE8, bit fields, bottom-up and top-down rows.
#include <algorithm>
#include <array>

#include "platform/image/bilevel_palette.h"
#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {
namespace {

// These are the compression codes of the info header; DecodeBmp rejects 4, 5 and anything above 6.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

struct Rgb {
  uint8_t r, g, b;
};

// Channel extraction for 16- and 32-bit pixels through a bit mask.
struct MaskChannel {
  // `shift` is the position of the lowest set bit of `mask`, and `bits` is the length of the run
  // of set bits from there; for example, 0x7C00 gives shift 10 and bits 5.
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit MaskChannel(uint32_t m = 0) : mask(m) {
    // Without this early return, the first loop would never find a set bit and would not stop.
    if (m == 0) return;
    while (((m >> shift) & 1u) == 0) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1u)) ++bits;
  }
  uint8_t Get(uint32_t pixel, uint8_t absent) const {
    if (mask == 0) return absent;
    const uint32_t value = (pixel & mask) >> shift;
    const uint32_t maximum = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    // Scales the field to 0..255 with rounding: a 5-bit value of 16 gives (16*255+15)/31 = 132,
    // and 31 gives 255.
    return static_cast<uint8_t>((static_cast<uint64_t>(value) * 255u + maximum / 2) / maximum);
  }
};

// Expands RLE4/RLE8 into one palette index per pixel, bottom row first.
bool DecodeRle(std::span<const uint8_t> data, bool fourBit, int width, int height,
               std::vector<uint8_t>& indices) {
  // Every pixel starts at index 0, so pixels that runs or deltas skip keep palette entry 0.
  indices.assign(static_cast<size_t>(width) * height, 0);
  ByteReader in(data);
  int x = 0, y = 0;
  auto put = [&](uint8_t index) {
    // Pixels past the end of a row or past the last row are dropped, but x still advances.
    if (x < width && y < height) indices[static_cast<size_t>(y) * width + x] = index;
    ++x;
  };
  while (in.Remaining() >= 2 && y < height) {
    const uint8_t count = in.U8();
    const uint8_t value = in.U8();
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        put(fourBit ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      // A delta moves right and up by two unsigned bytes and writes none of the pixels it passes
      // over.
      x += in.U8();
      y += in.U8();
    } else {  // absolute run
      const int run = value;
      // An absolute run of 5 RLE4 pixels takes 3 bytes; runs are padded to an even byte count, so
      // the odd byte is skipped below.
      const int bytes = fourBit ? (run + 1) / 2 : run;
      auto literal = in.Take(static_cast<size_t>(bytes));
      if (!in.Ok()) return false;
      for (int i = 0; i < run; ++i)
        put(fourBit ? ((i & 1) ? (literal[i / 2] & 0x0F) : (literal[i / 2] >> 4)) : literal[i]);
      if (bytes & 1) in.Skip(1);
    }
  }
  // Without its end marker the data is only whole when every row came.
  return in.Ok() && y >= height;
}

}  // namespace

// Reads the file header and the core or info header, checks size, depth and compression, reads the
// palette, then fills a Raster. RLE data goes through DecodeRle; other data is copied row by row,
// with rows flipped unless the height was negative. A 1-bit picture becomes a 1-bit single-channel
// raster with set bits dark, a 32-bit one becomes RGBA, and every other depth becomes RGB.
std::optional<Raster> DecodeBmp(FileView file, std::string& error) {
  ByteReader in(file);
  if (in.U8() != 'B' || in.U8() != 'M') {
    error = "BMP: no BM signature";
    return std::nullopt;
  }
  // The pixel data offset sits at byte 10 of the 14-byte file header, and the size of the DIB
  // header follows it.
  in.Seek(10);
  const uint32_t dataOffset = in.U32();
  const uint32_t headerSize = in.U32();
  int64_t width = 0, height = 0;
  int bitCount = 0;
  uint32_t compression = kRgb, colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  double dpiX = 0, dpiY = 0;
  // A 12-byte core header has 16-bit sides; the height is read as signed, so a negative value
  // means top-down, as in info headers.
  if (headerSize == 12) {
    width = in.U16();
    height = static_cast<int16_t>(in.U16());
    in.U16();
    bitCount = in.U16();
  } else if (headerSize >= 40) {
    width = in.I32();
    height = in.I32();
    in.U16();
    bitCount = in.U16();
    compression = in.U32();
    in.U32();
    // Pixels per metre times 0.0254 gives dots per inch: 2835 gives about 72.
    dpiX = in.I32() * 0.0254;
    dpiY = in.I32() * 0.0254;
    colorsUsed = in.U32();
    in.U32();
    if (compression == kBitFields || compression == kAlphaBitFields || headerSize >= 52) {
      // Masks follow the 40-byte header (inside it for V2 and later).
      masks[0] = in.U32();
      masks[1] = in.U32();
      masks[2] = in.U32();
      if (compression == kAlphaBitFields || headerSize >= 56) masks[3] = in.U32();
    }
  } else {
    error = "BMP: unknown header size " + std::to_string(headerSize);
    return std::nullopt;
  }
  if (!in.Ok()) {
    error = "BMP: header truncated";
    return std::nullopt;
  }
  const bool topDown = height < 0;
  // std::abs works on the 64-bit value, so even the most negative 32-bit height becomes positive,
  // and PlausibleSize then rejects it as too large.
  height = std::abs(height);
  if (!PlausibleSize(width, height)) {
    error = "BMP: implausible size";
    return std::nullopt;
  }
  const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
  if (!indexed && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    error = "BMP: unsupported bit depth " + std::to_string(bitCount);
    return std::nullopt;
  }
  if ((compression == kRle8 && bitCount != 8) || (compression == kRle4 && bitCount != 4) ||
      compression > kAlphaBitFields || compression == 4 || compression == 5) {
    error = "BMP: unsupported compression " + std::to_string(compression);
    return std::nullopt;
  }

  // Palette (entries of 3 bytes in core files, 4 in info files).
  std::vector<Rgb> palette;
  if (indexed) {
    // colorsUsed is capped at 256; zero means the full 2^bitCount, for example 16 entries for 4
    // bits.
    const size_t entries = colorsUsed ? std::min<uint32_t>(colorsUsed, 256) : (1u << bitCount);
    const size_t entrySize = headerSize == 12 ? 3 : 4;
    // The palette follows the 14-byte file header and the DIB header; when bit fields follow a
    // 40-byte header, the three 4-byte masks come first, taking 12 bytes.
    in.Seek(14 + headerSize + ((compression == kBitFields && headerSize == 40) ? 12 : 0));
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t b = in.U8(), g = in.U8(), r = in.U8();
      if (entrySize == 4) in.U8();
      palette.push_back({r, g, b});
    }
    if (!in.Ok()) {
      error = "BMP: palette truncated";
      return std::nullopt;
    }
  }
  auto paletteAt = [&](unsigned index) -> Rgb {
    // Indices beyond the palette read as black.
    return index < palette.size() ? palette[index] : Rgb{0, 0, 0};
  };

  // An offset at or past the end leaves no pixel data, so it fails even for a picture that would
  // need little.
  if (dataOffset >= file.size()) {
    error = "BMP: pixel data missing";
    return std::nullopt;
  }
  const auto data = file.subspan(dataOffset);
  const int w = static_cast<int>(width), h = static_cast<int>(height);

  Raster out;
  out.width = w;
  out.height = h;
  out.dpiX = dpiX;
  out.dpiY = dpiY;
  out.bitsPerSample = bitCount == 1 ? 1 : 8;
  out.channels = bitCount == 1 ? 1 : (bitCount == 32 ? 4 : 3);
  const size_t outStride = out.Stride();
  auto outRow = [&](int fileRow) {
    // File row 0 is the bottom row unless topDown is set: with h = 4, file row 0 lands in output
    // row 3.
    return out.pixels.data() + static_cast<size_t>(topDown ? fileRow : h - 1 - fileRow) * outStride;
  };

  if (compression == kRle4 || compression == kRle8) {
    // RLE is accepted only for 4- and 8-bit pictures, so the output here is always RGB.
    out.pixels.assign(outStride * h, 0);
    std::vector<uint8_t> indices;
    if (!DecodeRle(data, compression == kRle4, w, h, indices)) {
      error = "BMP: RLE data truncated";
      return std::nullopt;
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* dst = outRow(y);
      for (int x = 0; x < w; ++x) {
        const Rgb c = paletteAt(indices[static_cast<size_t>(y) * w + x]);
        dst[3 * x] = c.r;
        dst[3 * x + 1] = c.g;
        dst[3 * x + 2] = c.b;
      }
    }
    return out;
  }

  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits take 9 bytes but are stored in 12.
  const size_t fileStride = ((static_cast<size_t>(w) * bitCount + 31) / 32) * 4;
  // The last row need not carry its padding.
  const size_t needed = fileStride * (h - 1) + (static_cast<size_t>(w) * bitCount + 7) / 8;
  // With those 3 pixels and h = 2, 12 + 9 = 21 bytes are enough.
  if (data.size() < needed) {
    error = "BMP: pixel data truncated";
    return std::nullopt;
  }
  out.pixels.assign(outStride * h, 0);

  MaskChannel red, green, blue, alpha;
  const bool useMasks = compression == kBitFields || compression == kAlphaBitFields;
  if (bitCount == 16) {
    // Without bit fields, 16-bit pixels are 5-5-5 with the top bit unused.
    red = MaskChannel(useMasks ? masks[0] : 0x7C00);
    green = MaskChannel(useMasks ? masks[1] : 0x03E0);
    blue = MaskChannel(useMasks ? masks[2] : 0x001F);
  } else if (bitCount == 32 && useMasks) {
    red = MaskChannel(masks[0]);
    green = MaskChannel(masks[1]);
    blue = MaskChannel(masks[2]);
    alpha = MaskChannel(masks[3]);
  }

  // Decided once from entries 0 and 1, which read as black when the palette is shorter.
  const BilevelPalette bilevel = [&] {
    const Rgb zero = paletteAt(0), one = paletteAt(1);
    return DarkEntries({zero.r, zero.g, zero.b}, {one.r, one.g, one.b});
  }();

  for (int y = 0; y < h; ++y) {
    const uint8_t* src = data.data() + fileStride * y;
    uint8_t* dst = outRow(y);
    switch (bitCount) {
      case 1:
        // A set output bit is a dark pixel, whatever the palette order.
        for (int x = 0; x < w; ++x) {
          // Pixels are packed most significant bit first, both in the file and in the output.
          const bool bit = (src[x / 8] >> (7 - x % 8)) & 1;
          if (bit ? bilevel.oneIsDark : bilevel.zeroIsDark) dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        break;
      case 4:
      case 8:
        for (int x = 0; x < w; ++x) {
          const unsigned index =
              bitCount == 8 ? src[x] : ((x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4));
          const Rgb c = paletteAt(index);
          dst[3 * x] = c.r;
          dst[3 * x + 1] = c.g;
          dst[3 * x + 2] = c.b;
        }
        break;
      case 16:
        for (int x = 0; x < w; ++x) {
          // Assembles the little-endian 16-bit pixel.
          const uint32_t p = src[2 * x] | (src[2 * x + 1] << 8);
          dst[3 * x] = red.Get(p, 0);
          dst[3 * x + 1] = green.Get(p, 0);
          dst[3 * x + 2] = blue.Get(p, 0);
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) {
          dst[3 * x] = src[3 * x + 2];
          dst[3 * x + 1] = src[3 * x + 1];
          dst[3 * x + 2] = src[3 * x];
        }
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = src + 4 * x;
          if (useMasks) {
            const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
            dst[4 * x] = red.Get(v, 0);
            dst[4 * x + 1] = green.Get(v, 0);
            dst[4 * x + 2] = blue.Get(v, 0);
            // Without an alpha mask, alpha is an opaque 255.
            dst[4 * x + 3] = alpha.Get(v, 255);
          } else {
            // Without masks, byte 3 is taken as alpha as it is stored.
            dst[4 * x] = p[2];
            dst[4 * x + 1] = p[1];
            dst[4 * x + 2] = p[0];
            dst[4 * x + 3] = p[3];
          }
        }
        break;
    }
  }
  return out;
}

}  // namespace platform::image
