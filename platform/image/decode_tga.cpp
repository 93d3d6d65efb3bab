// Truevision targa: colour-mapped, true-colour and grey, raw or RLE;
// 8, 15, 16, 24 and 32 bits; either vertical origin.
#include <algorithm>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {

// Works in two passes: pixels are first gathered in file order into `packed`, with RLE expanded.
// They are then converted to 8-bit grey, RGB or RGBA and placed so that row 0 is the top.
std::optional<Raster> DecodeTga(FileView file, std::string& error) {
  ByteReader in(file);
  const uint8_t idLength = in.U8();
  const uint8_t mapType = in.U8();
  const uint8_t imageType = in.U8();
  // Indices in the pixel data are offset by mapFirst; mapLength entries follow.
  const uint16_t mapFirst = in.U16();
  const uint16_t mapLength = in.U16();
  const uint8_t mapEntryBits = in.U8();
  // X and y origin, not used.
  in.U16();
  in.U16();
  const int width = in.U16();
  const int height = in.U16();
  const int bits = in.U8();
  const uint8_t descriptor = in.U8();
  if (!in.Ok()) {
    error = "TGA: header truncated";
    return std::nullopt;
  }
  // Types 9 to 11 are the RLE forms of 1 to 3; e.g. type 10 gives kind 2 with rle set.
  const bool rle = imageType >= 9;
  const int kind = rle ? imageType - 8 : imageType;  // 1 mapped, 2 true colour, 3 grey
  if (kind < 1 || kind > 3 || (kind == 1 && mapType != 1)) {
    error = "TGA: unsupported image type " + std::to_string(imageType);
    return std::nullopt;
  }
  const bool bitsOk = kind == 1 ? (bits == 8 || bits == 16)
                      : kind == 3 ? (bits == 8 || bits == 16)
                                  : (bits == 15 || bits == 16 || bits == 24 || bits == 32);
  if (!bitsOk || !PlausibleSize(width, height)) {
    error = "TGA: unsupported depth or size";
    return std::nullopt;
  }
  in.Skip(idLength);

  // Colour map as RGBA.
  std::vector<uint8_t> map;
  if (mapType == 1) {
    // Entries of 15 or 16 bits round up to 2 bytes, 24 bits to 3 and 32 bits to 4.
    const int entryBytes = (mapEntryBits + 7) / 8;
    if (entryBytes < 2 || entryBytes > 4) {
      error = "TGA: unsupported colour map entry size";
      return std::nullopt;
    }
    auto entries = in.Take(static_cast<size_t>(mapLength) * entryBytes);
    if (!in.Ok()) {
      error = "TGA: colour map truncated";
      return std::nullopt;
    }
    map.resize(static_cast<size_t>(mapLength) * 4);
    for (size_t i = 0; i < mapLength; ++i) {
      const uint8_t* e = entries.data() + i * entryBytes;
      uint8_t* m = map.data() + i * 4;
      if (entryBytes == 2) {
        // Little-endian 5-5-5: red is in bits 10-14, green in 5-9 and blue in 0-4. Each field is
        // scaled by 255/31, e.g. 16 becomes 131.
        const unsigned v = e[0] | (e[1] << 8);
        m[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
        m[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
        m[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
        m[3] = 255;
      } else {
        // Stored as blue, green, red, then alpha for 4-byte entries.
        m[0] = e[2];
        m[1] = e[1];
        m[2] = e[0];
        m[3] = entryBytes == 4 ? e[3] : 255;
      }
    }
  }

  const int pixelBytes = (bits + 7) / 8;
  const size_t pixelCount = static_cast<size_t>(width) * height;
  // Raw data must be complete. For RLE this is a lower bound only: each packet covers at most 128
  // pixels and takes at least its header byte.
  if (in.Remaining() < (rle ? pixelCount / 128 : pixelCount * pixelBytes)) {
    error = "TGA: pixel data truncated";
    return std::nullopt;
  }
  std::vector<uint8_t> packed(pixelCount * pixelBytes);
  if (!rle) {
    auto raw = in.Take(packed.size());
    std::copy(raw.begin(), raw.end(), packed.begin());
  } else {
    size_t done = 0;
    while (done < pixelCount) {
      const uint8_t header = in.U8();
      // The low seven bits hold the count minus one, so 1 to 128. A packet that runs past the last
      // pixel is clipped.
      const size_t count = std::min<size_t>((header & 0x7F) + 1, pixelCount - done);
      // A set high bit means one pixel value repeated count times; otherwise count literal values
      // follow.
      if (header & 0x80) {
        auto value = in.Take(pixelBytes);
        if (!in.Ok()) break;
        for (size_t i = 0; i < count; ++i)
          std::copy(value.begin(), value.end(), packed.begin() + (done + i) * pixelBytes);
      } else {
        auto values = in.Take(count * pixelBytes);
        if (!in.Ok()) break;
        std::copy(values.begin(), values.end(), packed.begin() + done * pixelBytes);
      }
      done += count;
    }
    // Both break paths leave done short, so truncation is reported here.
    if (done < pixelCount) {
      error = "TGA: RLE data truncated";
      return std::nullopt;
    }
  }

  Raster out;
  out.width = width;
  out.height = height;
  out.bitsPerSample = 8;
  if (kind == 3)
    out.channels = bits == 8 ? 1 : 4;  // grey, or grey with alpha
  else if (kind == 1)
    out.channels = mapEntryBits == 32 ? 4 : 3;
  else
    out.channels = bits == 32 ? 4 : 3;
  out.pixels.resize(out.Stride() * height);
  // Descriptor bit 5 marks top-row-first; without it the file stores the bottom row first, so row
  // y goes to height-1-y. Bit 4 likewise mirrors columns.
  const bool topOrigin = descriptor & 0x20;
  const bool rightOrigin = descriptor & 0x10;
  const int ch = out.channels;

  for (int y = 0; y < height; ++y) {
    const int outY = topOrigin ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const int outX = rightOrigin ? width - 1 - x : x;
      const uint8_t* p = packed.data() + (static_cast<size_t>(y) * width + x) * pixelBytes;
      // Output offsets use width*ch, since every output sample is one byte.
      uint8_t* d = out.pixels.data() + (static_cast<size_t>(outY) * width + outX) * ch;
      uint8_t rgba[4] = {0, 0, 0, 255};
      if (kind == 1) {
        // An index outside the map leaves the pixel opaque black.
        const unsigned index = (pixelBytes == 1 ? p[0] : (p[0] | (p[1] << 8)));
        if (index >= mapFirst && index - mapFirst < mapLength)
          std::copy_n(map.data() + (index - mapFirst) * 4, 4, rgba);
      } else if (kind == 3) {
        rgba[0] = rgba[1] = rgba[2] = p[0];
        if (bits == 16) rgba[3] = p[1];
      } else if (bits <= 16) {
        const unsigned v = p[0] | (p[1] << 8);
        rgba[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
        rgba[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
        rgba[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
      } else {
        rgba[0] = p[2];
        rgba[1] = p[1];
        rgba[2] = p[0];
        if (bits == 32) rgba[3] = p[3];
      }
      // Grey output takes only the first byte; otherwise R, G, B and, for four channels, alpha are
      // copied.
      std::copy_n(rgba, ch == 1 ? 1 : ch, d);
    }
  }
  return out;
}

}  // namespace platform::image
