// GIF: the first picture of the file (LZW-coded indices through the local
// or global colour table, interlaced or not); a transparent index from the
// graphic control extension makes the picture RGBA.
#include <algorithm>
#include <array>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {
namespace {

// Joins the data sub-blocks of an image into one stream.
bool ReadSubBlocks(ByteReader& in, std::vector<uint8_t>& out) {
  // Each sub-block is a length byte followed by that many bytes; a zero length ends the chain, and
  // a truncated chain fails.
  for (;;) {
    const uint8_t length = in.U8();
    if (!in.Ok()) return false;
    if (length == 0) return true;
    auto block = in.Take(length);
    if (!in.Ok()) return false;
    out.insert(out.end(), block.begin(), block.end());
  }
}

// Variable-width LZW as GIF uses it; fills `indices` (pixelCount long).
bool DecodeLzw(const std::vector<uint8_t>& data, int minimumCodeSize, std::vector<uint8_t>& indices) {
  // Only code sizes 2 to 11 are accepted, so codes start at 3 to 12 bits and clearCode stays below
  // the 4096-entry tables.
  if (minimumCodeSize < 2 || minimumCodeSize > 11) return false;
  // For minimum code size 2, clear is 4, end is 5, and the first new code is 6, read with 3 bits.
  const int clearCode = 1 << minimumCodeSize;
  const int endCode = clearCode + 1;
  std::array<uint16_t, 4096> prefix{};
  std::array<uint8_t, 4096> suffix{};
  std::array<uint8_t, 4096> first{};
  std::vector<uint8_t> stack;
  stack.reserve(4096);
  for (int i = 0; i < clearCode; ++i) suffix[i] = first[i] = static_cast<uint8_t>(i);

  int codeSize = minimumCodeSize + 1;
  int nextCode = endCode + 1;
  int previous = -1;
  size_t written = 0;
  uint32_t bits = 0;
  int bitCount = 0;
  size_t pos = 0;
  while (written < indices.size()) {
    while (bitCount < codeSize) {
      if (pos >= data.size()) return false;
      // Bytes feed the bit buffer least significant bit first; running out of data before every
      // index is written is a failure.
      bits |= static_cast<uint32_t>(data[pos++]) << bitCount;
      bitCount += 8;
    }
    const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clearCode) {
      codeSize = minimumCodeSize + 1;
      nextCode = endCode + 1;
      previous = -1;
      continue;
    }
    if (code == endCode) break;
    int current = code;
    stack.clear();
    // After a clear, the first code must be a literal, and that literal starts no table entry.
    if (previous < 0) {
      if (code >= clearCode) return false;
    } else if (code >= nextCode) {
      if (code > nextCode) return false;
      stack.push_back(first[previous]);  // the code being defined right now
      current = previous;
    }
    // Walks the chain back to its root literal, pushing bytes last first; current ends as the
    // first byte of the string.
    while (current >= clearCode) {
      stack.push_back(suffix[current]);
      current = prefix[current];
    }
    stack.push_back(static_cast<uint8_t>(current));
    // Output beyond the length of `indices` is dropped.
    for (auto it = stack.rbegin(); it != stack.rend() && written < indices.size(); ++it) indices[written++] = *it;
    // The new entry is the previous string plus the first byte of this string; once 4096 codes
    // exist, the table stops growing until a clear.
    if (previous >= 0 && nextCode < 4096) {
      prefix[nextCode] = static_cast<uint16_t>(previous);
      suffix[nextCode] = static_cast<uint8_t>(current);
      first[nextCode] = first[previous];
      ++nextCode;
      // The width grows when the next code no longer fits: with 3 bits, reaching code 8 switches
      // to 4 bits, up to a limit of 12.
      if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    if (previous < 0) first[code] = static_cast<uint8_t>(current);
    previous = code;
  }
  // An end code, or data that stops before every index is filled, fails.
  return written == indices.size();
}

}  // namespace

// Starts at byte 6 and does not check the signature itself. Reads the logical screen and the
// global table, skips extensions while noting a transparent index, and decodes the first image
// descriptor it finds. A trailer or any other byte before that descriptor ends with no picture.
std::optional<Raster> DecodeGif(FileView file, std::string& error) {
  ByteReader in(file, 6);
  const int screenWidth = in.U16(), screenHeight = in.U16();
  const uint8_t flags = in.U8();
  in.U8();  // background
  in.U8();  // aspect
  (void)screenWidth;
  (void)screenHeight;
  std::vector<uint8_t> globalTable;
  if (flags & 0x80) {
    // The table holds 2^(n+1) RGB entries, where n is the low three bits: n = 7 gives 768 bytes. A
    // short file leaves the reader failed, which ends the loop below.
    auto table = in.Take(3u << ((flags & 7) + 1));
    globalTable.assign(table.begin(), table.end());
  }
  int transparent = -1;
  while (in.Ok()) {
    const uint8_t kind = in.U8();
    if (kind == 0x21) {  // extension
      const uint8_t label = in.U8();
      std::vector<uint8_t> body;
      if (!ReadSubBlocks(in, body)) break;
      // Graphic control extension: bit 0 of its first byte flags the transparent index held in its
      // fourth byte; the last such extension before the picture wins.
      if (label == 0xF9 && body.size() >= 4 && (body[0] & 1)) transparent = body[3];
      continue;
    }
    if (kind != 0x2C) break;  // not an image: trailer or damage
    // The image's left and top positions are not used.
    in.U16();
    in.U16();
    const int width = in.U16(), height = in.U16();
    const uint8_t imageFlags = in.U8();
    std::vector<uint8_t> table = globalTable;
    if (imageFlags & 0x80) {
      auto local = in.Take(3u << ((imageFlags & 7) + 1));
      // A local table replaces the global one for this picture.
      table.assign(local.begin(), local.end());
    }
    const int minimumCodeSize = in.U8();
    std::vector<uint8_t> data;
    if (!in.Ok() || !ReadSubBlocks(in, data)) break;
    // An empty table means the file has neither a global nor a local table.
    if (!PlausibleSize(width, height) || table.empty()) {
      error = "GIF: bad picture header";
      return std::nullopt;
    }
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    if (!DecodeLzw(data, minimumCodeSize, indices)) {
      error = "GIF: picture data damaged or truncated";
      return std::nullopt;
    }
    Raster out;
    out.width = width;
    out.height = height;
    out.channels = transparent >= 0 ? 4 : 3;
    out.bitsPerSample = 8;
    out.pixels.resize(out.Stride() * height);
    // Interlaced rows come in four passes.
    std::vector<int> rowOrder;
    if (imageFlags & 0x40) {
      // The passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2: a height of 5 gives
      // rows 0, 4, 2, 1, 3.
      for (int start : {0, 4, 2, 1})
        for (int y = start; y < height; y += (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2))
          rowOrder.push_back(y);
    } else {
      for (int y = 0; y < height; ++y) rowOrder.push_back(y);
    }
    const size_t entries = table.size() / 3;
    for (int row = 0; row < height; ++row) {
      // rowOrder maps the n-th decoded row to its place in the picture.
      uint8_t* dst = out.pixels.data() + out.Stride() * rowOrder[row];
      for (int x = 0; x < width; ++x) {
        const uint8_t index = indices[static_cast<size_t>(row) * width + x];
        // Indices past the table use its first entry.
        const uint8_t* c = index < entries ? table.data() + 3 * index : table.data();
        uint8_t* p = dst + static_cast<size_t>(x) * out.channels;
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        // The transparent index gets alpha 0; every other index gets 255.
        if (out.channels == 4) p[3] = index == transparent ? 0 : 255;
      }
    }
    return out;
  }
  // Reached on the trailer, an unknown block, a damaged extension or a truncated header before any
  // image.
  error = "GIF: no picture in the file";
  return std::nullopt;
}

}  // namespace platform::image
