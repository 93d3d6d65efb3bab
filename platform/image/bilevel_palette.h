#pragma once

#include <cstdint>

namespace platform::image {

// Which of the two palette entries of a 1-bit picture becomes a set (dark)
// bit. Two different colours stay apart, whatever their brightness: the
// darker one (by luminance; entry 0 on a tie) is dark, the other light. Two
// equal entries are one colour, dark when it lies below mid-grey.
struct BilevelPalette {
  bool zeroIsDark;
  bool oneIsDark;
};

struct PaletteColour {
  uint8_t r, g, b;
  bool operator==(const PaletteColour&) const = default;
};

inline BilevelPalette DarkEntries(PaletteColour zero, PaletteColour one) {
  auto luma = [](PaletteColour c) { return c.r * 299 + c.g * 587 + c.b * 114; };
  if (zero == one) {
    const bool dark = luma(zero) < 128000;
    return {dark, dark};
  }
  const bool zeroDarker = luma(zero) <= luma(one);
  return {zeroDarker, !zeroDarker};
}

}  // namespace platform::image
