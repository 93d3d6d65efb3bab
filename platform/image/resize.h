#pragma once

#include "platform/image/pixel_ops.h"

namespace platform::image {

enum class ResizeFilter {
  Nearest,      // pixel replication
  Bilinear,     // triangle filter, widened when shrinking
  Box,          // area average
  HighQuality,  // bicubic (Catmull-Rom), widened when shrinking: the skins' mode
};

// Resamples an interleaved image of `channels` samples of 1 or 2 bytes
// into `target` (width x height, rows packed by `targetStride`).
void ResizePixels(const PixelView& source, int channels, int sampleBytes, uint8_t* target,
                  int targetWidth, int targetHeight, size_t targetStride, ResizeFilter filter);

// The same for 1-bit pixels: resampled as grey, a set bit where the
// result reaches `threshold` (0 to 255).
void ResizeOneBit(const PixelView& source, uint8_t* target, int targetWidth, int targetHeight,
                  size_t targetStride, int threshold, ResizeFilter filter);

}  // namespace platform::image
