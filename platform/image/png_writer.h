#pragma once

#include <array>
#include <string>

#include "platform/image/pixel_ops.h"

namespace platform::image {

enum class PngColorType { Grey = 0, Rgb = 2, Palette = 3, RgbAlpha = 6 };

struct PngPicture {
  PixelView pixels;                       // 16-bit samples in native order
  int bitDepth = 8;                        // per sample: 1, 8 or 16
  PngColorType colorType = PngColorType::Rgb;
  const std::array<Rgba, 256>* palette = nullptr;  // for Palette
  int paletteEntries = 0;
  double dpiX = 0.0, dpiY = 0.0;          // 0: no physical size written
  bool fast = false;                       // rows unfiltered, the fastest compression: larger files, far less time
};

// Writes the picture as a PNG file; false with a reason on failure (the
// partial file is removed).
bool WritePng(const std::string& path, const PngPicture& picture, std::string& error);

}  // namespace platform::image
