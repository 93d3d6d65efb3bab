#pragma once

#include <cstdint>
#include <memory>

// 16-bit sound samples centred on 0x8000 (silence), at 22050 samples per
// second, with the generators of the instrument's test and search tones.
class SoundBufferBase {
 public:
  static constexpr std::uint16_t kSilence = 0x8000;
  static constexpr double kAmplitude = 32760.0;  // keeps samples within 8..65528
  static constexpr double kSampleRate = 22050.0;

  // `count` samples, all 0; Count is 0 when they could not be allocated.
  explicit SoundBufferBase(int count);
  ~SoundBufferBase() = default;
  SoundBufferBase(const SoundBufferBase&) = delete;
  SoundBufferBase& operator=(const SoundBufferBase&) = delete;

  // Appends the samples of `other` (nothing for null).
  void Add(const SoundBufferBase* other);
  // Every sample 0 (not silence).
  void Clear();
  std::uint16_t Get(int i) const {
    return static_cast<std::uint32_t>(i) < Count ? Samples[i] : 0;
  }
  void Set(int i, std::uint16_t sample) {
    if (static_cast<std::uint32_t>(i) < Count) Samples[i] = sample;
  }
  // Swaps the two bytes of every sample (the instrument's sound memory keeps
  // them the other way round).
  void ExchangeBytes();
  // A new array of Count values sample / 32768 - 1 (-1 to just under +1);
  // null when it cannot be allocated.
  std::unique_ptr<float[]> CreateSignFloatBuffer() const;

  // Exactly `cycles` periods of a sine over the buffer, sample 0 at silence.
  void CreateSinus(double cycles);
  // A tone of `hz` at 22050 samples per second.
  void CreateSinus2205(double hz);
  // Fades the first (RampUp) or last (RampDown) n samples in from or out to
  // silence: the deviation from 0x8000 is scaled by i / n, i counted from the
  // buffer's start or end.
  void RampUp(int n);
  void RampDown(int n);
  // The last sample becomes silence.
  void EndAtCentre();
  // A linear chirp from f1 to f2 hertz over the whole buffer.
  void CreateChirp(double f1, double f2);

  std::uint32_t Count = 0;
  std::unique_ptr<std::uint16_t[]> Samples;
  double RadiansPerHz = 0.00028495;  // phase step per hertz at 22050 samples per second

 private:
  void Ramp(int n, bool fromEnd);
};
