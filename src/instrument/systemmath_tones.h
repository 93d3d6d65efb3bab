#pragma once

#include <array>
#include <cstdint>
#include <memory>

class FFTBuffer;

// The search for played tones in a recorded sound. A segment of 3072
// samples (22050 per second, 16-bit offset binary in the program's byte
// order) is scaled to levels, and the spectrum of its last 2048 levels
// (sine window, bins of 22050 / 2048 Hz) searched for a peak: over bins 10
// to 1023, the first largest bin counts when it stands at least `threshold`
// times above their mean, else the segment has no peak (bin 0).
class TonePeakFinder {
 public:
  static constexpr int kSegmentSamples = 3072;
  static constexpr int kTransformPoints = 2048;
  static constexpr int kFirstTransformSample = kSegmentSamples - kTransformPoints;
  static constexpr int kFirstSearchedBin = 10;
  static constexpr int kLastSearchedBin = 1023;
  static constexpr float kSpectrumScale = 50.0f;

  TonePeakFinder();
  ~TonePeakFinder();
  TonePeakFinder(const TonePeakFinder&) = delete;
  TonePeakFinder& operator=(const TonePeakFinder&) = delete;

  // The peak bin of one segment of kSegmentSamples samples, or 0.
  int Find(const std::uint16_t* segment, double threshold);

  // Of the last segment: level j = (sample j / 256 - 128) x 100 + 128, and
  // the magnitudes x 50 of the 2048-point transform (the upper half holds
  // what the transform leaves there).
  const std::array<float, kSegmentSamples>& Levels() const { return levels_; }
  const std::array<float, kTransformPoints>& Spectrum() const { return spectrum_; }

 private:
  std::unique_ptr<FFTBuffer> fft_;
  std::array<double, kTransformPoints> input_{};
  std::array<float, kSegmentSamples> levels_{};
  std::array<float, kTransformPoints> spectrum_{};
};

// True when a tone of `hz` lands in the peak bin: within one bin of
// hz x 0.093 (2048 / 22050 bins per hertz), both bounds included.
bool ToneHeard(int peakBin, double hz);
