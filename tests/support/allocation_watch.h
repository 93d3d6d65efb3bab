#pragma once

#include <cstddef>

namespace testsupport {

// The largest single heap block asked for while the watch lives, as the
// AddressSanitizer allocator reports every allocation to it. Only one watch
// at a time. Without AddressSanitizer nothing is seen: Available() is false.
class LargestAllocationWatch {
 public:
  LargestAllocationWatch();
  ~LargestAllocationWatch();
  LargestAllocationWatch(const LargestAllocationWatch&) = delete;
  LargestAllocationWatch& operator=(const LargestAllocationWatch&) = delete;

  static bool Available();
  std::size_t Largest() const;
};

}  // namespace testsupport
