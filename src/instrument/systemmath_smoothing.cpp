#include "src/instrument/systemmath_smoothing.h"

#include <algorithm>
#include <vector>

namespace {

// The window slides in blocks; each block starts from a freshly added window
// sum, so rounding in the running float sum cannot drift along a long row.
constexpr int kBlock = 4096;

// The sum over the window of point i, the positions outside the row counted
// as the first or last value, in O(min(window, length)).
template <typename Value, typename Sum>
Sum WindowSum(const Value* source, int length, int i, int h) {
  const long long lo = static_cast<long long>(i) - h;
  const long long hi = static_cast<long long>(i) + h;
  const long long last = length - 1;
  Sum sum = 0;
  if (lo < 0) sum += static_cast<Sum>(-lo) * static_cast<Sum>(source[0]);
  if (hi > last) sum += static_cast<Sum>(hi - last) * static_cast<Sum>(source[last]);
  for (long long k = std::max(lo, 0LL), end = std::min(hi, last); k <= end; ++k)
    sum += static_cast<Sum>(source[k]);
  return sum;
}

template <typename Value, typename Sum, typename Store>
void MovingAverage(const Value* source, Value* destination, int length, int halfWidth, Store store) {
  if (source == nullptr || destination == nullptr || length <= 0) return;
  const int h = std::max(halfWidth, 0);
  std::vector<Value> copy;
  if (source == destination) {
    copy.assign(source, source + length);
    source = copy.data();
  }
  const int last = length - 1;
  const auto at = [source, last](long long k) {
    return static_cast<Sum>(source[k < 0 ? 0 : (k > last ? last : k)]);
  };
  const Sum width = static_cast<Sum>(2 * static_cast<long long>(h) + 1);

  for (int blockStart = 0; blockStart < length; blockStart += kBlock) {
    Sum sum = WindowSum<Value, Sum>(source, length, blockStart, h);
    const int blockEnd = std::min(length, blockStart + kBlock);
    for (int i = blockStart;; ++i) {
      destination[i] = store(sum, width);
      if (i + 1 == blockEnd) break;
      // Difference first: it does not wait for the running sum.
      sum += at(static_cast<long long>(i) + h + 1) - at(static_cast<long long>(i) - h);
    }
  }
}

}  // namespace

void SmoothBytes(const std::uint8_t* source, std::uint8_t* destination, int length, int halfWidth) {
  MovingAverage<std::uint8_t, long long>(
      source, destination, length, halfWidth,
      [](long long sum, long long width) { return static_cast<std::uint8_t>(sum / width); });
}

void SmoothFloats(const float* source, float* destination, int length, int halfWidth) {
  MovingAverage<float, double>(
      source, destination, length, halfWidth,
      [](double sum, double width) { return static_cast<float>(sum / width); });
}
