/*
 * Builds the windows and work buffers of the sound spectra. GaussWindow tabulates its curve once,
 * and FFTBuffer precomputes its sine-window factors so that Compute only multiplies. Both Compute
 * methods copy or window the input into Values, run the magnitude spectrum in place and return the
 * seconds taken by the performance counter. Normalize then scales a float spectrum by its peak.
 */
#include "src/instrument/fft_buffers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/clock.h"
#include "src/instrument/fft.h"

namespace {

std::uint32_t CheckedLength(int n) {
  // Negative lengths throw before any allocation; zero gives empty tables.
  if (n < 0) throw std::invalid_argument("negative transform length");
  return static_cast<std::uint32_t>(n);
}

// Seconds since `startTicks` on the performance counter.
long double SecondsSince(std::int64_t startTicks) {
  return static_cast<long double>(platform::PerformanceCounter() - startTicks) /
         static_cast<long double>(platform::PerformanceFrequency());
}

}  // namespace

GaussWindow::GaussWindow(int n) : Count(CheckedLength(n)) {
  DoubleTable.reset(new double[Count]);
  FloatTable.reset(new float[Count]);
  const double middle = std::floor(Count / 2.0);
  const double scale = Count / 512.0;
  for (std::uint32_t i = 0; i < Count; ++i) {
    // Example for n = 512: middle 256 and scale 1, so i = 0 gives a = -256 and w = exp(-5.24),
    // about 0.0053.
    const double a = (i - middle) / scale;
    DoubleTable[i] = std::exp(-0.00008 * a * a);
    FloatTable[i] = static_cast<float>(DoubleTable[i]);
  }
}

FFTBuffer::FFTBuffer(int n) : Count(CheckedLength(n)) {
  Values.reset(new double[Count]());
  sineWindow_.reset(new double[Count]);
  // Filled with ones so that SineWindow's multiply leaves the factors themselves.
  std::fill_n(sineWindow_.get(), Count, 1.0);
  SineWindow(Count, sineWindow_.get());
}

long double FFTBuffer::Compute(const double* input, bool window) {
  const std::int64_t start = platform::PerformanceCounter();
  // Timing starts before this check, so a null input returns almost no time.
  if (input == nullptr) return SecondsSince(start);
  if (window) {
    for (std::uint32_t i = 0; i < Count; ++i) Values[i] = input[i] * sineWindow_[i];
  } else {
    std::copy_n(input, Count, Values.get());
  }
  // A Count that is not a power of two leaves Values holding the copied input.
  MagnitudeSpectrumDouble(Count, Values.get());
  return SecondsSince(start);
}

FFTBufferFloat::FFTBufferFloat(int n) : Count(CheckedLength(n)) {
  Values.reset(new float[Count]());
}

long double FFTBufferFloat::Compute(const float* input, const float* window) {
  const std::int64_t start = platform::PerformanceCounter();
  if (input == nullptr) return SecondsSince(start);
  if (window != nullptr) {
    for (std::uint32_t i = 0; i < Count; ++i) Values[i] = input[i] * window[i];
  } else {
    std::copy_n(input, Count, Values.get());
  }
  MagnitudeSpectrumFloat(Count, Values.get());
  return SecondsSince(start);
}

float FFTBufferFloat::Normalize(float floor) {
  float max = 0.0f;
  for (std::uint32_t i = 0; i < Count; ++i) max = std::max(max, Values[i]);
  // Example: {0.5, 2, 1} with floor 1 gives {0.25, 1, 0.5}, and with floor 4 gives {0.125, 0.5,
  // 0.25}; both return 2. Because max starts at 0, negative entries never raise it.
  const float divisor = max < floor ? floor : max;
  if (divisor == 0.0f) return max;  // all zero and no floor: nothing to scale
  const float factor = 1.0f / divisor;
  for (std::uint32_t i = 0; i < Count; ++i) Values[i] *= factor;
  return max;
}
