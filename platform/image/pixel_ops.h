#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/image/raster.h"

namespace platform::image {

// A rectangle in pixels: left and top inside, right and bottom outside.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

// A block of pixels that an operation reads or writes. `bytesPerPixel` is
// 0 for 1-bit pixels (8 per byte, most significant bit first).
struct PixelView {
  uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  size_t stride = 0;
  int bytesPerPixel = 0;
};

// RGBA colour as four bytes.
using Rgba = std::array<uint8_t, 4>;

// Any raster in 8 bits per sample with 3 (RGB) or 4 (RGBA) channels.
Raster ConvertTo8Bit(const Raster& source, int channels);

// Copies a region (already inside the source) into `target`, rows packed.
void CropPixels(const PixelView& source, const PixelRect& region, uint8_t* target, size_t targetStride);
// 1-bit row into one byte per pixel (0 or 1).
void UnpackOneBitRow(const uint8_t* source, int width, uint8_t* target);
// Grey (8-bit) through a 256-entry palette of (R, G, B, x) into RGB.
void GreyToRgb(const PixelView& source, uint8_t* target, size_t targetStride,
               const std::array<Rgba, 256>& palette);
void RgbaToRgb(const PixelView& source, uint8_t* target, size_t targetStride);
void RgbToRgba(const PixelView& source, uint8_t* target, size_t targetStride, uint8_t alpha);
// Luminance (0.299, 0.587, 0.114) of RGB or RGBA, of 8- or 16-bit samples
// (`sampleBytes` 1 or 2; grey sources are copied or narrowed).
void ToGrey8(const PixelView& source, int channels, int sampleBytes, uint8_t* target,
             size_t targetStride);
// Replaces channel `channel` of an interleaved image with a grey plane.
void ReplaceChannel(const PixelView& image, int channels, int sampleBytes, int channel,
                    const uint8_t* plane, size_t planeStride);

}  // namespace platform::image
