#pragma once
// How far two frames of Argb pixels of one size lie apart.

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testsupport {

// The pixels whose red, green or blue differ by more than `tolerance`.
inline int PixelsApart(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
  int count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > tolerance) {
        ++count;
        break;
      }
  return count + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

}  // namespace testsupport
