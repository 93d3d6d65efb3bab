/*
 * Find scales one recorded segment to levels, transforms its last 2048 levels, and returns the
 * largest searched bin when it stands far enough above the mean; ToneHeard compares such a bin
 * with a frequency.
 */
#include "src/instrument/systemmath_tones.h"

#include <cmath>

#include "src/instrument/fft_buffers.h"

TonePeakFinder::TonePeakFinder() : fft_(std::make_unique<FFTBuffer>(kTransformPoints)) {}

TonePeakFinder::~TonePeakFinder() = default;

int TonePeakFinder::Find(const std::uint16_t* segment, double threshold) {
  for (int j = 0; j < kSegmentSamples; ++j)
    levels_[j] = static_cast<float>((segment[j] / 256.0 - 128.0) * 100.0 + 128.0);
  for (int k = 0; k < kTransformPoints; ++k) input_[k] = levels_[kFirstTransformSample + k];
  fft_->Compute(input_.data(), true);
  for (int k = 0; k < kTransformPoints; ++k) spectrum_[k] = static_cast<float>(fft_->Values[k] * kSpectrumScale);

  double sum = 0;
  float largest = spectrum_[kFirstSearchedBin];
  int peak = kFirstSearchedBin;
  for (int k = kFirstSearchedBin; k <= kLastSearchedBin; ++k) {
    sum += spectrum_[k];
    // The strict comparison keeps the first of equal largest bins.
    if (spectrum_[k] > largest) {
      largest = spectrum_[k];
      peak = k;
    }
  }
  const double mean = sum / (kLastSearchedBin - kFirstSearchedBin + 1);
  // With threshold 5, mean 2 and largest 9, 10 > 9 gives 0.
  return threshold * mean > largest ? 0 : peak;
}

bool ToneHeard(int peakBin, double hz) {
  // hz x 93 / 1000 keeps the whole-bin cases (2000 and 4000 Hz) exact.
  const double bin = hz * 93.0 / 1000.0;
  // For 1000 Hz, bin = 93, so peak bins 92 to 94 count.
  return bin - 1.0 <= peakBin && peakBin <= bin + 1.0;
}
