#pragma once

#include <cstdint>
#include <memory>

// Work buffers of the sound spectra: each holds one magnitude spectrum and
// times its own run. A buffer or window belongs to the thread that made it.

// A Gaussian window of n points, peak 1 at n/2:
// w[i] = exp(-0.00008 * ((i - n/2) * 512 / n)^2), as doubles and as floats.
class GaussWindow {
 public:
  explicit GaussWindow(int n);
  ~GaussWindow() = default;
  GaussWindow(const GaussWindow&) = delete;
  GaussWindow& operator=(const GaussWindow&) = delete;

  std::uint32_t Count = 0;
  std::unique_ptr<double[]> DoubleTable;
  std::unique_ptr<float[]> FloatTable;
};

// After Compute, entries 0 .. n/2-1 hold the magnitudes of the input's
// spectrum (scaled 1/n); the upper half holds leftovers of the transform.
class FFTBuffer {
 public:
  explicit FFTBuffer(int n);
  ~FFTBuffer() = default;
  FFTBuffer(const FFTBuffer&) = delete;
  FFTBuffer& operator=(const FFTBuffer&) = delete;

  // Takes n input values, with the sine window when `window` is set, and
  // returns the run time in seconds. A missing input leaves the buffer alone.
  long double Compute(const double* input, bool window);
  double GetValue(std::uint32_t i) const { return i < Count ? Values[i] : 0.0; }

  std::uint32_t Count = 0;
  std::unique_ptr<double[]> Values;

 private:
  std::unique_ptr<double[]> sineWindow_;  // SineWindow's factors for n points
};

class FFTBufferFloat {
 public:
  explicit FFTBufferFloat(int n);
  ~FFTBufferFloat() = default;
  FFTBufferFloat(const FFTBufferFloat&) = delete;
  FFTBufferFloat& operator=(const FFTBufferFloat&) = delete;

  // Takes n input values, multiplied by the n entries of `window` unless it
  // is null, and returns the run time in seconds.
  long double Compute(const float* input, const float* window);
  void SetValue(std::uint32_t i, float value) {
    if (i < Count) Values[i] = value;
  }
  float GetValue(std::uint32_t i) const { return i < Count ? Values[i] : 0.0f; }
  // Divides every entry by the largest one (counted from 0), or by `floor`
  // when that is larger; returns the largest entry.
  float Normalize(float floor);

  std::uint32_t Count = 0;
  std::unique_ptr<float[]> Values;
};
