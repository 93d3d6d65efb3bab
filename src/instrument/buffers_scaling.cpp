#include "src/instrument/buffers_scaling.h"

#include <array>
#include <climits>
#include <cmath>

// max == min is tested first so the division below never divides by zero.
int LevelToPixel(int height, float max, float min, float level) {
  if (max == min) return 0;
  const long double h = height;
  // Example: height 200, max 0, min -100, level -50 gives 200 - 2 x 50 = 100. Level -100 gives
  // 200, the bottom, and level 0 gives 0, the top.
  const long double row = h - h / (static_cast<long double>(max) - min) *
                                  (static_cast<long double>(level) - min);
  // A NaN level or range gives NaN here, and NaN would fail both clamps below, so it returns 0
  // instead.
  if (std::isnan(row)) return 0;
  if (row >= static_cast<long double>(INT_MAX)) return INT_MAX;
  if (row <= static_cast<long double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(row);  // toward zero
}

namespace {

constexpr std::array<std::uint8_t, 256> MakeRawLevelTable() {
  std::array<std::uint8_t, 256> table{};
  // Built at compile time. Entries below 64 stay 0 from the value-initialised array. Example: 64
  // gives 0, 160 gives 24480 / 191 = 128, and 255 gives 255.
  for (int b = 64; b < 256; ++b) table[b] = static_cast<std::uint8_t>((b - 64) * 255 / 191);
  return table;
}

constexpr std::array<std::uint8_t, 256> kRawLevelTable = MakeRawLevelTable();

}  // namespace

void ScaleRawLevels(std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) return;
  // One table lookup per byte, rewritten in place.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = kRawLevelTable[bytes[i]];
}
