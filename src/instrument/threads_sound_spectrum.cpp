/*
 * Records demodulated sound into a part of the instrument's AD0 memory and turns the last
 * recording into a normalised spectrum. Record must come first; Write transforms whatever sound_
 * last holds. The sound buffer, Gauss window and FFT are owned here and sized once to kSamples.
 */
#include "src/instrument/threads_sound_spectrum.h"

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/fft_buffers.h"
#include "src/instrument/inout_iocontrol.h"

namespace {
// 512 samples in blocks of 128 give 4 blocks per recording.
constexpr std::uint8_t kRecordBlocks = SoundSpectrumRecorder::kSamples / 128;
constexpr std::uint8_t kRecordMode = 134;
constexpr float kNormalizeFloor = 0.001f;
}  // namespace

SoundSpectrumRecorder::SoundSpectrumRecorder()
    : sound_(std::make_unique<SoundBufferBase>(kSamples)),
      window_(std::make_unique<GaussWindow>(kSamples)),
      fft_(std::make_unique<FFTBufferFloat>(kSamples)) {}

SoundSpectrumRecorder::~SoundSpectrumRecorder() = default;

bool SoundSpectrumRecorder::Record(std::uint8_t part) {
  if (!Hardware->SetValue143(0, kRecordBlocks, kRecordMode, part) || !Hardware->ReadSoundAD0(sound_.get(), 0, part))
    return false;
  sound_->ExchangeBytes();
  return true;
}

void SoundSpectrumRecorder::Write(NormalBuffer& spectrum, WaterfallBuffer* water) {
  const std::unique_ptr<float[]> samples = sound_->CreateSignFloatBuffer();
  if (!samples) return;
  fft_->Compute(samples.get(), window_->FloatTable.get());
  fft_->Normalize(kNormalizeFloor);
  for (int i = 0; i < kBins; ++i) spectrum.SetAt(i, fft_->Values[i]);
  // A waterfall wider than the FFT's values gets no row, so Insert never reads past them.
  if (water && water->ColCount <= fft_->Count) water->Insert(fft_->Values.get(), false);
}
