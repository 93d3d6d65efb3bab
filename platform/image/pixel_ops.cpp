/*
 * Converts pixels between the layouts a Raster can hold: packed 1-bit, 8- or 16-bit grey, RGB and
 * RGBA. Every routine walks the rows through a source stride and a separate target stride, so
 * target rows may be padded differently from the source. Sixteen-bit samples are read in native
 * order and narrowed to 8 bits by keeping the high byte. Callers supply target buffers large
 * enough for the rows they ask for.
 */
#include "platform/image/pixel_ops.h"

#include <cstring>

namespace platform::image {
namespace {

// One sample of a raster as 8 bits.
inline uint8_t Sample8(const uint8_t* row, int index, int bits) {
  // The two bytes are copied out with memcpy so an odd address needs no alignment; 0xABCD narrows
  // to 0xAB.
  if (bits == 16) {
    uint16_t v;
    std::memcpy(&v, row + 2 * index, 2);
    return static_cast<uint8_t>(v >> 8);
  }
  return row[index];
}

}  // namespace

Raster ConvertTo8Bit(const Raster& source, int channels) {
  Raster out;
  out.width = source.width;
  out.height = source.height;
  out.channels = channels;
  out.bitsPerSample = 8;
  out.dpiX = source.dpiX;
  out.dpiY = source.dpiY;
  // With the same depth and channel count, the pixels are copied unchanged.
  if (source.bitsPerSample == 8 && source.channels == channels) {
    out.pixels = source.pixels;
    return out;
  }
  out.pixels.resize(out.Stride() * out.height);
  const size_t sourceStride = source.Stride();
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* src = source.pixels.data() + sourceStride * y;
    uint8_t* dst = out.pixels.data() + out.Stride() * y;
    for (int x = 0; x < source.width; ++x) {
      // Starts as opaque black, so sources without alpha come out with alpha 255.
      uint8_t rgba[4] = {0, 0, 0, 255};
      if (source.bitsPerSample == 1) {
        // A set bit is black in a Raster, hence 0; a clear bit gives white, 255.
        const bool set = (src[x / 8] >> (7 - x % 8)) & 1;
        rgba[0] = rgba[1] = rgba[2] = set ? 0 : 255;
      } else if (source.channels == 1) {
        // Grey is repeated into R, G and B.
        rgba[0] = rgba[1] = rgba[2] = Sample8(src, x, source.bitsPerSample);
      } else {
        for (int c = 0; c < source.channels && c < 4; ++c)
          rgba[c] = Sample8(src, x * source.channels + c, source.bitsPerSample);
      }
      // Only the first `channels` bytes are kept, so asking for 3 drops any alpha.
      std::memcpy(dst + static_cast<size_t>(x) * channels, rgba, channels);
    }
  }
  return out;
}

void CropPixels(const PixelView& source, const PixelRect& region, uint8_t* target, size_t targetStride) {
  if (source.bytesPerPixel > 0) {
    // Whole-byte pixels: each row is one contiguous copy.
    const size_t rowBytes = static_cast<size_t>(region.Width()) * source.bytesPerPixel;
    for (int y = 0; y < region.Height(); ++y)
      std::memcpy(target + targetStride * y,
                  source.data + source.stride * (region.top + y) +
                      static_cast<size_t>(region.left) * source.bytesPerPixel,
                  rowBytes);
    return;
  }
  for (int y = 0; y < region.Height(); ++y) {
    const uint8_t* src = source.data + source.stride * (region.top + y);
    uint8_t* dst = target + targetStride * y;
    // The row is cleared first because bits are only ORed in; this also zeroes the padding past
    // the width.
    std::memset(dst, 0, targetStride);
    for (int x = 0; x < region.Width(); ++x) {
      const int sx = region.left + x;
      // Bits are shifted to start at bit 0 of the target: with region.left 3, source bit 3 becomes
      // the first bit of the target row.
      if ((src[sx / 8] >> (7 - sx % 8)) & 1) dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
}

void UnpackOneBitRow(const uint8_t* source, int width, uint8_t* target) {
  // Pixel 0 comes from the most significant bit.
  for (int x = 0; x < width; ++x) target[x] = (source[x / 8] >> (7 - x % 8)) & 1;
}

void GreyToRgb(const PixelView& source, uint8_t* target, size_t targetStride,
               const std::array<Rgba, 256>& palette) {
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* src = source.data + source.stride * y;
    uint8_t* dst = target + targetStride * y;
    for (int x = 0; x < source.width; ++x) {
      // The palette's fourth byte is not used.
      const Rgba& c = palette[src[x]];
      dst[3 * x] = c[0];
      dst[3 * x + 1] = c[1];
      dst[3 * x + 2] = c[2];
    }
  }
}

void RgbaToRgb(const PixelView& source, uint8_t* target, size_t targetStride) {
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* src = source.data + source.stride * y;
    uint8_t* dst = target + targetStride * y;
    // The first three bytes of each RGBA pixel are copied, and alpha is dropped.
    for (int x = 0; x < source.width; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
  }
}

void RgbToRgba(const PixelView& source, uint8_t* target, size_t targetStride, uint8_t alpha) {
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* src = source.data + source.stride * y;
    uint8_t* dst = target + targetStride * y;
    for (int x = 0; x < source.width; ++x) {
      std::memcpy(dst + 4 * x, src + 3 * x, 3);
      // Every pixel gets the same alpha.
      dst[4 * x + 3] = alpha;
    }
  }
}

void ToGrey8(const PixelView& source, int channels, int sampleBytes, uint8_t* target,
             size_t targetStride) {
  const int bits = sampleBytes * 8;
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* src = source.data + source.stride * y;
    uint8_t* dst = target + targetStride * y;
    for (int x = 0; x < source.width; ++x) {
      // With one or two channels, the first sample is taken as the grey value.
      if (channels < 3) {
        dst[x] = Sample8(src, x * channels, bits);
        continue;
      }
      const unsigned r = Sample8(src, x * channels, bits);
      const unsigned g = Sample8(src, x * channels + 1, bits);
      const unsigned b = Sample8(src, x * channels + 2, bits);
      // The weights sum to 1000, and + 500 rounds: pure red 255 gives (76245 + 500) / 1000 = 76.
      dst[x] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
    }
  }
}

void ReplaceChannel(const PixelView& image, int channels, int sampleBytes, int channel,
                    const uint8_t* plane, size_t planeStride) {
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = image.data + image.stride * y;
    const uint8_t* src = plane + planeStride * y;
    for (int x = 0; x < image.width; ++x) {
      // A 16-bit sample moves as two bytes so its byte order is kept; the channel offset is
      // doubled.
      if (sampleBytes == 2) {
        uint16_t v;
        std::memcpy(&v, src + 2 * x, 2);
        std::memcpy(row + 2 * (x * channels + channel), &v, 2);
      } else {
        row[x * channels + channel] = src[x];
      }
    }
  }
}

}  // namespace platform::image
