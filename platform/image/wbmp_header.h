#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/image/decoders.h"

namespace platform::image {

// The header of a wireless bitmap of type 0: the type and a fixed header
// byte (both 0), then width and height as multi-byte integers (7 bits a
// byte, most significant first, the top bit set on every byte but the
// last). The rows follow, 1 bit a pixel, each padded to a whole byte.
struct WbmpHeader {
  int64_t width = 0;
  int64_t height = 0;
  size_t pixelOffset = 0;

  size_t RowBytes() const { return static_cast<size_t>((width + 7) / 8); }
  uint64_t PixelBytes() const { return static_cast<uint64_t>(RowBytes()) * static_cast<uint64_t>(height); }
};

// The header, or nothing when the file does not start with one of type 0
// and a non-zero size.
std::optional<WbmpHeader> ReadWbmpHeader(FileView file);

}  // namespace platform::image
