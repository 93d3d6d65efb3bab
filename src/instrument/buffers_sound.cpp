/*
 * Sixteen-bit unsigned sample buffers, centred on the midpoint used by ToneSample. They build sine
 * tones and chirps, fade their ends, join buffers and swap byte order. CreateSinus2205 derives its
 * cycle count from the sample rate, and ExchangeBytes is applied last, once the samples are final.
 */
#include "src/instrument/buffers_sound.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "src/services/log.h"

namespace {

// trunc(sine x 32760 + 32768); a phase that is no number gives silence.
std::uint16_t ToneSample(double sine) {
  if (std::isnan(sine)) return SoundBufferBase::kSilence;
  // The value is clamped to the 16-bit range before the cast, so a sine of exactly +1 or -1 cannot
  // wrap around.
  return static_cast<std::uint16_t>(std::clamp(sine * SoundBufferBase::kAmplitude + 32768.0, 0.0, 65535.0));
}

}  // namespace

SoundBufferBase::SoundBufferBase(int count) {
  GuardFatal("SoundBufferBase::SoundBufferBase", [&] {
    // A count of 0 or less leaves an empty buffer with Count 0. A failed nothrow allocation does
    // the same.
    if (count <= 0) return;
    Samples.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(count)]());
    Count = Samples ? static_cast<std::uint32_t>(count) : 0;
  });
}

void SoundBufferBase::Add(const SoundBufferBase* other) {
  GuardFatal("SoundBufferBase::Add", [&] {
    if (other == nullptr || other->Count == 0) return;
    const std::size_t total = std::size_t{Count} + other->Count;
    // A new array of the combined length replaces the old one. A failed allocation throws and goes
    // to GuardFatal, which leaves the buffer as it was.
    std::unique_ptr<std::uint16_t[]> joined(new std::uint16_t[total]);
    std::copy_n(Samples.get(), Count, joined.get());
    std::copy_n(other->Samples.get(), other->Count, joined.get() + Count);
    Samples = std::move(joined);
    Count = static_cast<std::uint32_t>(total);
  });
}

void SoundBufferBase::Clear() { std::fill_n(Samples.get(), Count, 0); }

void SoundBufferBase::ExchangeBytes() {
  std::uint16_t* samples = Samples.get();
  for (std::uint32_t i = 0; i < Count; ++i)
    samples[i] = static_cast<std::uint16_t>((samples[i] << 8) | (samples[i] >> 8));
}

std::unique_ptr<float[]> SoundBufferBase::CreateSignFloatBuffer() const {
  std::unique_ptr<float[]> values(new (std::nothrow) float[Count]);
  if (!values) return values;
  for (std::uint32_t i = 0; i < Count; ++i)
    values[i] = static_cast<float>(Samples[i] / 32768.0 - 1.0);
  return values;
}

void SoundBufferBase::CreateSinus(double cycles) {
  if (Count == 0) return;
  // The cycles are spread over the whole buffer, so 2 cycles in 100 samples gives a step of 4π/100
  // per sample.
  const double step = 2.0 * std::numbers::pi / Count * cycles;
  for (std::uint32_t i = 0; i < Count; ++i) Samples[i] = ToneSample(std::sin(i * step));
}

// cycles = Count x hz / kSampleRate. For example, 3072 samples at 1200 Hz give 3072 x 1200 /
// kSampleRate full periods.
void SoundBufferBase::CreateSinus2205(double hz) { CreateSinus(Count * hz / kSampleRate); }

void SoundBufferBase::Ramp(int n, bool fromEnd) {
  // The length is limited to Count, and n of 0 or less does nothing, so the division below is
  // never by zero.
  const std::uint32_t length = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(n, 0)), Count);
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint16_t& sample = Samples[fromEnd ? Count - 1 - i : i];
    const double deviation = static_cast<double>(sample) - kSilence;
    // Sample i keeps i/n of its deviation from silence, truncated toward silence. With n 256, the
    // first ramped sample becomes exactly silence and sample 128 keeps half its deviation. With
    // fromEnd set, i counts back from the last sample.
    sample = static_cast<std::uint16_t>(kSilence + static_cast<int>(deviation / n * i));
  }
}

void SoundBufferBase::RampUp(int n) { Ramp(n, false); }

void SoundBufferBase::RampDown(int n) { Ramp(n, true); }

void SoundBufferBase::EndAtCentre() {
  // An empty buffer is left untouched.
  if (Count > 0) Samples[Count - 1] = kSilence;
}

void SoundBufferBase::CreateChirp(double f1, double f2) {
  if (Count == 0) return;
  const double w1 = RadiansPerHz * f1;
  const double w2 = RadiansPerHz * f2;
  const double d = (w2 - w1) / Count;
  double phase = w1;
  for (std::uint32_t i = 0; i < Count; ++i) {
    Samples[i] = ToneSample(std::sin(phase));
    // The per-sample phase step starts at w1 and grows by d each sample, so the step rises
    // linearly from w1 toward w2 across the buffer.
    phase += w1 + i * d;
  }
}
