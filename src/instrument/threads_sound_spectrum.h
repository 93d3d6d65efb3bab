#pragma once

#include <cstdint>
#include <memory>

class FFTBufferFloat;
class GaussWindow;
class NormalBuffer;
class SoundBufferBase;
class WaterfallBuffer;

// The spectrum of the demodulated sound as the listening workers show it:
// 512 samples recorded into a part of the instrument's AD0 memory, read
// back, windowed (Gauss) and transformed; the 256 magnitudes normalised to
// their largest one (at least 0.001). Belongs to the worker that made it.
class SoundSpectrumRecorder {
 public:
  static constexpr int kSamples = 512;
  static constexpr int kBins = kSamples / 2;

  SoundSpectrumRecorder();
  ~SoundSpectrumRecorder();
  SoundSpectrumRecorder(const SoundSpectrumRecorder&) = delete;
  SoundSpectrumRecorder& operator=(const SoundSpectrumRecorder&) = delete;

  // Under DeviceLock: records the sound into AD0 part `part` and reads it
  // back into the program's byte order. False when the instrument failed.
  bool Record(std::uint8_t part);
  // Under DeviceLock (and LevelsLock where the screen empties the buffers
  // under it): the spectrum of the last recording into the first kBins
  // levels of `spectrum` and, when given and wide enough, as the newest row
  // of `water`.
  void Write(NormalBuffer& spectrum, WaterfallBuffer* water);

 private:
  std::unique_ptr<SoundBufferBase> sound_;
  std::unique_ptr<GaussWindow> window_;
  std::unique_ptr<FFTBufferFloat> fft_;
};
