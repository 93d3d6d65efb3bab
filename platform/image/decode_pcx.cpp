// ZSoft PCX: RLE-coded planes; 1 plane of 1 bit, 1 plane of 8 bits with
// the 256-colour palette at the end, 3 planes of 8 bits.
#include <algorithm>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {

std::optional<Raster> DecodePcx(FileView file, std::string& error) {
  ByteReader in(file);
  const uint8_t manufacturer = in.U8();
  in.U8();  // version
  const uint8_t encoding = in.U8();
  const int bitsPerPlane = in.U8();
  const int xMin = in.U16(), yMin = in.U16(), xMax = in.U16(), yMax = in.U16();
  const int dpiX = in.U16(), dpiY = in.U16();
  in.Skip(48 + 1);
  const int planes = in.U8();
  const int bytesPerLine = in.U16();
  if (!in.Ok() || manufacturer != 0x0A || encoding != 1) {
    error = "PCX: no PCX header";
    return std::nullopt;
  }
  const int width = xMax - xMin + 1, height = yMax - yMin + 1;
  const bool oneBit = bitsPerPlane == 1 && planes == 1;
  const bool indexed = bitsPerPlane == 8 && planes == 1;
  const bool trueColour = bitsPerPlane == 8 && (planes == 3 || planes == 4);
  if (!PlausibleSize(width, height) || !(oneBit || indexed || trueColour) ||
      bytesPerLine < (width * bitsPerPlane + 7) / 8) {
    error = "PCX: unsupported layout";
    return std::nullopt;
  }

  // Decode all scan lines (planes after each other per line).
  const size_t lineBytes = static_cast<size_t>(bytesPerLine) * planes;
  // Every run byte gives at most 63 bytes: a short file cannot hold more.
  if (lineBytes * height > file.size() * 63) {
    error = "PCX: pixel data truncated";
    return std::nullopt;
  }
  std::vector<uint8_t> lines(lineBytes * height);
  in.Seek(128);
  size_t done = 0;
  while (done < lines.size()) {
    uint8_t value = in.U8();
    size_t count = 1;
    if ((value & 0xC0) == 0xC0) {
      count = value & 0x3F;
      value = in.U8();
    }
    if (!in.Ok()) {
      error = "PCX: pixel data truncated";
      return std::nullopt;
    }
    for (size_t i = 0; i < count && done < lines.size(); ++i) lines[done++] = value;
  }

  Raster out;
  out.width = width;
  out.height = height;
  out.dpiX = dpiX;
  out.dpiY = dpiY;
  out.bitsPerSample = oneBit ? 1 : 8;
  out.channels = oneBit ? 1 : 3;
  out.pixels.assign(out.Stride() * height, 0);
  const size_t stride = out.Stride();

  const uint8_t* palette = nullptr;
  if (indexed) {
    if (file.size() < 769 || file[file.size() - 769] != 0x0C) {
      error = "PCX: 256-colour palette missing";
      return std::nullopt;
    }
    palette = file.data() + file.size() - 768;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = lines.data() + lineBytes * y;
    uint8_t* dst = out.pixels.data() + stride * y;
    if (oneBit) {
      // A clear bit is black in a monochrome PCX; ours marks black with a set bit.
      for (size_t i = 0; i < stride; ++i) dst[i] = static_cast<uint8_t>(~line[i]);
      if (width % 8) dst[stride - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
    } else if (indexed) {
      for (int x = 0; x < width; ++x) std::copy_n(palette + 3 * line[x], 3, dst + 3 * x);
    } else {
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) dst[3 * x + c] = line[c * bytesPerLine + x];
    }
  }
  return out;
}

}  // namespace platform::image
