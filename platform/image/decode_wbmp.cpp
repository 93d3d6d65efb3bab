// Wireless bitmap, type 0: black and white, a set bit is white.
#include <algorithm>

#include "platform/image/byte_reader.h"
#include "platform/image/wbmp_header.h"

namespace platform::image {
namespace {

// A multi-byte integer of at most four bytes (28 bits); -1 when it is
// longer or cut off.
int64_t MultiByteInteger(ByteReader& in) {
  int64_t value = 0;
  for (int count = 0; count < 4; ++count) {
    const uint8_t byte = in.U8();
    if (!in.Ok()) return -1;
    value = (value << 7) | (byte & 0x7F);
    if (!(byte & 0x80)) return value;
  }
  return -1;
}

}  // namespace

std::optional<WbmpHeader> ReadWbmpHeader(FileView file) {
  ByteReader in(file);
  const uint8_t type = in.U8();
  const uint8_t fixedHeader = in.U8();
  if (!in.Ok() || type != 0 || fixedHeader != 0) return std::nullopt;
  WbmpHeader header;
  header.width = MultiByteInteger(in);
  header.height = MultiByteInteger(in);
  if (header.width <= 0 || header.height <= 0) return std::nullopt;
  header.pixelOffset = in.Position();
  return header;
}

std::optional<Raster> DecodeWbmp(FileView file, std::string& error) {
  const auto header = ReadWbmpHeader(file);
  if (!header) {
    error = "WBMP: no type 0 header";
    return std::nullopt;
  }
  if (!PlausibleSize(header->width, header->height)) {
    error = "WBMP: implausible size";
    return std::nullopt;
  }
  ByteReader in(file, header->pixelOffset);
  const auto rows = in.Take(header->PixelBytes());
  if (!in.Ok()) {
    error = "WBMP: pixel data truncated";
    return std::nullopt;
  }
  Raster out;
  out.width = static_cast<int>(header->width);
  out.height = static_cast<int>(header->height);
  out.channels = 1;
  out.bitsPerSample = 1;
  // Our 1-bit pictures set the bit for black; the padding past the width
  // stays clear.
  const size_t stride = out.Stride();
  const int unusedBits = static_cast<int>(stride * 8 - static_cast<size_t>(out.width));
  const auto lastByteMask = static_cast<uint8_t>(0xFF << unusedBits);
  out.pixels.resize(rows.size());
  std::transform(rows.begin(), rows.end(), out.pixels.begin(), [](uint8_t bits) { return static_cast<uint8_t>(~bits); });
  for (int y = 0; y < out.height; ++y) out.pixels[stride * y + stride - 1] &= lastByteMask;
  return out;
}

}  // namespace platform::image
