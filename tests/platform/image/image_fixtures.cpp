/*
 * Assembles test images byte by byte in BMP, TGA, PCX, PNM, GIF, WBMP and minimal TIFF layouts,
 * and makes the deterministic pictures that feed them. Header fields go through little-endian
 * Put16/Put32, and the indexed formats turn colours into palette indices with ClosestIndex. Each
 * encoder reads a Picture through At(x, y) or its pixels vector and returns a complete buffer,
 * sharing only these helpers.
 */
#include "tests/platform/image/image_fixtures.h"

#include <algorithm>
#include <cstdlib>

namespace testfixtures {
namespace {

// Low byte first; only the low 16 bits of v are kept.
void Put16(Bytes& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
// Low half first, so 0x11223344 becomes 44 33 22 11.
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Uses Manhattan distance over red, green and blue, ignoring alpha; ties keep the lower index, and
// an empty palette returns 0.
int ClosestIndex(const std::vector<Pixel>& palette, Pixel p) {
  // 1 << 30 is far above the largest possible distance of 765.
  int best = 0, bestDistance = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int d = std::abs(palette[i].r - p.r) + std::abs(palette[i].g - p.g) + std::abs(palette[i].b - p.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Writes the 14-byte file header and the 40-byte info header; pixel data begins after the palette
// at 4 bytes per entry, e.g. 16 entries give an offset of 14 + 40 + 64 = 118.
Bytes BmpHeader(int width, int height, int bits, uint32_t compression, size_t paletteEntries,
                size_t pixelBytes) {
  Bytes out;
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(paletteEntries) * 4;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + static_cast<uint32_t>(pixelBytes));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  // A negative height survives the cast as its two's-complement bits, which marks a top-down
  // image.
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, compression);
  Put32(out, static_cast<uint32_t>(pixelBytes));
  // 2835 pixels per metre is about 72 dpi, on both axes.
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<uint32_t>(paletteEntries));
  Put32(out, 0);
  return out;
}

// Each entry is stored as blue, green, red, then a zero byte.
void PutPalette(Bytes& out, const std::vector<Pixel>& palette) {
  for (const Pixel& p : palette) {
    out.push_back(p.b);
    out.push_back(p.g);
    out.push_back(p.r);
    out.push_back(0);
  }
}

}  // namespace

// Channels wrap modulo 256 through the casts; e.g. x = 1, y = 2 gives r 59, g 113, b 187, and
// alpha is 255 unless withAlpha.
Picture Pattern(int width, int height, bool withAlpha) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels.push_back({static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(y * 53 + 7),
                          static_cast<uint8_t>((x + y) * 29 + 100),
                          static_cast<uint8_t>(withAlpha ? (x * 17 + y * 5) : 255)});
  return p;
}

const std::vector<Pixel>& SixColours() {
  static const std::vector<Pixel> colours = {{0, 0, 0, 255},     {255, 255, 255, 255}, {200, 10, 10, 255},
                                             {10, 200, 10, 255}, {10, 10, 200, 255},   {90, 90, 90, 255}};
  return colours;
}

// `colours` should lie between 1 and 6; e.g. with 4 colours, x = 3, y = 1 picks index 5 % 4 = 1,
// white.
Picture PaletteStripes(int width, int height, int colours) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(SixColours()[(x + 2 * y) % colours]);
  return p;
}

Bytes MakeBmp(const Picture& picture, int bits, const std::vector<Pixel>& palette, bool topDown) {
  // Rows pad to a multiple of 4 bytes: 5 pixels at 4 bits take 4 bytes, and at 24 bits 16 bytes.
  const size_t stride = ((static_cast<size_t>(picture.width) * bits + 31) / 32) * 4;
  const int storedHeight = topDown ? -picture.height : picture.height;
  // Only depths of 8 bits or less carry a palette.
  Bytes out = BmpHeader(picture.width, storedHeight, bits, 0, bits <= 8 ? palette.size() : 0,
                        stride * picture.height);
  if (bits <= 8) PutPalette(out, palette);
  for (int row = 0; row < picture.height; ++row) {
    // Bottom-up files store the last picture row first.
    const int y = topDown ? row : picture.height - 1 - row;
    // A zeroed line provides both the padding and the clean bits that the packed cases OR into.
    Bytes line(stride, 0);
    for (int x = 0; x < picture.width; ++x) {
      const Pixel p = picture.At(x, y);
      switch (bits) {
        case 32:
          line[4 * x] = p.b, line[4 * x + 1] = p.g, line[4 * x + 2] = p.r, line[4 * x + 3] = p.a;
          break;
        case 24:
          line[3 * x] = p.b, line[3 * x + 1] = p.g, line[3 * x + 2] = p.r;
          break;
        case 8:
          line[x] = static_cast<uint8_t>(ClosestIndex(palette, p));
          break;
        case 4:
          // The even pixel takes the high nibble.
          line[x / 2] |= static_cast<uint8_t>(ClosestIndex(palette, p) << ((x % 2) ? 0 : 4));
          break;
        case 1:
          // The leftmost pixel takes bit 7.
          line[x / 8] |= static_cast<uint8_t>(ClosestIndex(palette, p) << (7 - x % 8));
          break;
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// Writes RLE8 (compression 1) as pairs of count and index, rows bottom-up, each row ending in 0 0
// and the bitmap in 0 1; e.g. indices 2 2 2 5 encode as 03 02 01 05 00 00.
Bytes MakeBmpRle8(const Picture& picture, const std::vector<Pixel>& palette) {
  Bytes data;
  for (int row = 0; row < picture.height; ++row) {
    const int y = picture.height - 1 - row;
    int x = 0;
    while (x < picture.width) {
      const uint8_t index = static_cast<uint8_t>(ClosestIndex(palette, picture.At(x, y)));
      int run = 1;
      // Runs compare palette indices, so distinct colours that map to one index merge, and a run
      // stops at 255 and at the row end.
      while (x + run < picture.width && run < 255 &&
             ClosestIndex(palette, picture.At(x + run, y)) == index)
        ++run;
      data.push_back(static_cast<uint8_t>(run));
      data.push_back(index);
      x += run;
    }
    data.push_back(0);
    data.push_back(0);
  }
  data.push_back(0);
  data.push_back(1);
  Bytes out = BmpHeader(picture.width, picture.height, 8, 1, palette.size(), data.size());
  PutPalette(out, palette);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Packs 5 bits per channel with the top bit clear; e.g. r 255, g 0, b 8 gives 0x7C01, stored as 01
// 7C.
Bytes MakeBmp16(const Picture& picture) {
  const size_t stride = ((static_cast<size_t>(picture.width) * 16 + 31) / 32) * 4;
  Bytes out = BmpHeader(picture.width, picture.height, 16, 0, 0, stride * picture.height);
  for (int row = 0; row < picture.height; ++row) {
    const int y = picture.height - 1 - row;
    Bytes line(stride, 0);
    for (int x = 0; x < picture.width; ++x) {
      const Pixel p = picture.At(x, y);
      const unsigned v = ((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3);
      line[2 * x] = v & 0xFF;
      line[2 * x + 1] = v >> 8;
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// The 18-byte header: no ID, no colour map, image type 2 (raw) or 10 (RLE), a zero origin, then
// size, depth and descriptor.
Bytes MakeTga(const Picture& picture, int bits, bool rle, bool topOrigin) {
  Bytes out = {0, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(out, picture.width);
  Put16(out, picture.height);
  out.push_back(static_cast<uint8_t>(bits));
  // Declares 8 alpha bits for 32-bit data, and bit 0x20 marks a top-left origin.
  out.push_back(static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topOrigin ? 0x20 : 0)));
  auto pixelBytes = [&](int x, int y) {
    const Pixel p = picture.At(x, y);
    Bytes b = {p.b, p.g, p.r};
    if (bits == 32) b.push_back(p.a);
    return b;
  };
  for (int row = 0; row < picture.height; ++row) {
    const int y = topOrigin ? row : picture.height - 1 - row;
    int x = 0;
    while (x < picture.width) {
      if (!rle) {
        const Bytes b = pixelBytes(x++, y);
        out.insert(out.end(), b.begin(), b.end());
        continue;
      }
      // Runs compare whole pixels, alpha included, cap at 128 and never cross rows; e.g. 3 equal
      // pixels give header 0x82 and one pixel value.
      int run = 1;
      while (x + run < picture.width && run < 128 && picture.At(x + run, y) == picture.At(x, y)) ++run;
      if (run > 1) {
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        const Bytes b = pixelBytes(x, y);
        out.insert(out.end(), b.begin(), b.end());
      } else {
        out.push_back(0);  // a literal packet of one pixel
        const Bytes b = pixelBytes(x, y);
        out.insert(out.end(), b.begin(), b.end());
      }
      x += run;
    }
  }
  return out;
}

// The header has manufacturer 0x0A, version 5, RLE encoding and 8 bits per plane, then the window
// and 72 dpi.
Bytes MakePcx(const Picture& picture, bool greyIndexed) {
  const int planes = greyIndexed ? 1 : 3;
  // Rounded up to even: width 5 gives 6, and the extra byte is written as 0.
  const int bytesPerLine = (picture.width + 1) / 2 * 2;
  Bytes out = {0x0A, 5, 1, 8};
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, picture.width - 1);
  Put16(out, picture.height - 1);
  Put16(out, 72);
  Put16(out, 72);
  // Padding puts the plane count at offset 65; the second resize fills the header to 128 bytes.
  out.resize(65, 0);
  out.push_back(static_cast<uint8_t>(planes));
  Put16(out, bytesPerLine);
  out.resize(128, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int plane = 0; plane < planes; ++plane) {
      for (int x = 0; x < bytesPerLine; ++x) {
        uint8_t v = 0;
        if (x < picture.width) {
          const Pixel p = picture.At(x, y);
          // A grey-indexed picture writes only its red plane.
          v = plane == 0 ? p.r : plane == 1 ? p.g : p.b;
        }
        // Bytes of 0xC0 and above would read as run counts, so each gets an explicit count of one
        // first.
        if (v >= 0xC0) out.push_back(0xC1);  // a run of one keeps high values literal
        out.push_back(v);
      }
    }
  }
  // A 0x0C marker followed by a 256-entry grey ramp palette.
  if (greyIndexed) {
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
  }
  return out;
}

// '6' writes binary RGB, '5' binary grey taken from red, and any other kind ASCII RGB triples;
// maxval is always 255.
Bytes MakePnm(const Picture& picture, char kind) {
  std::string header = std::string("P") + kind + "\n# test\n" + std::to_string(picture.width) + " " +
                       std::to_string(picture.height) + "\n255\n";
  Bytes out(header.begin(), header.end());
  for (const Pixel& p : picture.pixels) {
    if (kind == '6') {
      out.insert(out.end(), {p.r, p.g, p.b});
    } else if (kind == '5') {
      out.push_back(p.r);
    } else {
      const std::string text = std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + "\n";
      out.insert(out.end(), text.begin(), text.end());
    }
  }
  return out;
}

// The packed byte 0xF7 sets the global table flag, colour resolution and a size of 2^(7+1) = 256;
// missing entries are padded with black.
Bytes MakeGif(const Picture& picture, const std::vector<Pixel>& palette, int transparentIndex) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, picture.width);
  Put16(out, picture.height);
  out.insert(out.end(), {0xF7, 0, 0});  // global table of 256 entries
  for (int i = 0; i < 256; ++i) {
    const Pixel p = i < static_cast<int>(palette.size()) ? palette[i] : Pixel{0, 0, 0, 255};
    out.insert(out.end(), {p.r, p.g, p.b});
  }
  // A graphic control extension: block size 4, the transparency flag, zero delay, the index and a
  // terminator.
  if (transparentIndex >= 0)
    out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(transparentIndex), 0});
  // An image descriptor covering the whole screen, with no local table and no interlacing.
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, picture.width);
  Put16(out, picture.height);
  out.push_back(0);
  // Code size 8 makes 256 the clear code and 257 the end code, and starts codes at 9 bits.
  out.push_back(8);  // minimum code size
  // 9-bit codes: a clear code before every 254 literals keeps the width.
  Bytes codes;
  uint32_t bits = 0;
  int bitCount = 0;
  // Codes are packed least significant bit first; the accumulator holds at most 7 leftover bits
  // plus 9 new ones.
  auto emit = [&](unsigned code) {
    bits |= code << bitCount;
    bitCount += 9;
    while (bitCount >= 8) {
      codes.push_back(static_cast<uint8_t>(bits & 0xFF));
      bits >>= 8;
      bitCount -= 8;
    }
  };
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // After a clear, 254 literals create at most 253 table entries, 258 to 510, which stays within
    // 9 bits.
    if (i % 254 == 0) emit(256);
    emit(static_cast<unsigned>(ClosestIndex(palette, picture.pixels[i])));
  }
  emit(257);
  // Flushes the final partial byte.
  if (bitCount > 0) codes.push_back(static_cast<uint8_t>(bits & 0xFF));
  // Sub-blocks of at most 255 bytes, each preceded by its length, then a zero block and the 0x3B
  // trailer.
  for (size_t pos = 0; pos < codes.size(); pos += 255) {
    const size_t n = std::min<size_t>(255, codes.size() - pos);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), codes.begin() + pos, codes.begin() + pos + n);
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// Type 0 and a zero fixed header, then width and height as 7-bit groups, most significant first,
// with 0x80 on all but the last; e.g. 200 becomes 81 48.
Bytes MakeWbmp(const Picture& picture) {
  Bytes out = {0, 0};
  for (int value : {picture.width, picture.height}) {
    Bytes septets;
    do {
      septets.insert(septets.begin(), static_cast<uint8_t>((value & 0x7F) | (septets.empty() ? 0 : 0x80)));
      value >>= 7;
    } while (value > 0);
    out.insert(out.end(), septets.begin(), septets.end());
  }
  for (int y = 0; y < picture.height; ++y) {
    Bytes row((picture.width + 7) / 8, 0);
    for (int x = 0; x < picture.width; ++x)
      if (picture.At(x, y).r >= 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// A little-endian header, one directory at offset 8 with 12-byte entries and no next directory,
// then `tail`.
Bytes MakeTiff(const std::vector<TiffEntry>& entries, const Bytes& tail) {
  Bytes out = {'I', 'I', 42, 0};
  Put32(out, 8);
  Put16(out, static_cast<unsigned>(entries.size()));
  // The offset where `tail` begins, e.g. 3 entries give 8 + 2 + 36 + 4 = 50.
  const uint32_t tailOffset = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  for (const TiffEntry& e : entries) {
    Put16(out, e.tag);
    Put16(out, e.type);
    Put32(out, e.count);
    // The kTiffTailOffset value is replaced by the tail's offset; other values go out as 32-bit
    // little-endian, so a SHORT lands in the low two bytes.
    Put32(out, e.value == kTiffTailOffset ? tailOffset : e.value);
  }
  Put32(out, 0);  // no further directory
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Copies byte for byte, so zero bytes are kept.
std::string ToString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace testfixtures
