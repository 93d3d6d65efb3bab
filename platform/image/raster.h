#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::image {

// A decoded picture: rows top first, unpadded. Samples are 1 bit (packed,
// most significant bit first, a set bit is black), 8 bits or 16 bits
// (native byte order). Channels: 1 grey, 3 R G B, 4 R G B A.
struct Raster {
  int width = 0;
  int height = 0;
  int channels = 0;
  int bitsPerSample = 0;
  double dpiX = 0.0;  // 0 when the file does not say
  double dpiY = 0.0;
  int sourceColorType = -1;  // PNG colour type of the file, -1 for other formats
  std::vector<uint8_t> pixels;

  size_t Stride() const { return RowBytes(width, channels, bitsPerSample); }
  bool Valid() const { return width > 0 && height > 0 && pixels.size() >= Stride() * height; }

  static size_t RowBytes(int width, int channels, int bitsPerSample) {
    return (static_cast<size_t>(width) * channels * bitsPerSample + 7) / 8;
  }
};

// The kinds of picture file the layer tells apart, with the numbers the
// image buffers use for them.
enum class FileType : int {
  Unknown = 0,
  Bmp = 1,
  Gif = 2,
  Jpeg = 3,
  Png = 4,
  Pcx = 5,
  Tiff = 6,
  Psd = 10,
  Wbmp = 13,
  Tga = 14,
  PnmAscii = 20,   // P1 to P3
  PnmBinary = 21,  // P4 to P6
};

using Bytes = std::vector<uint8_t>;

// Reads a whole file; false with a reason when it cannot be read.
bool ReadFileBytes(const std::string& path, Bytes& out, std::string& error);

}  // namespace platform::image
