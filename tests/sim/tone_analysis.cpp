/*
 * Builds the five search tones, stores them in a sound bank, plays and records them, then looks in
 * each recorded segment's spectrum for a bin that stands out of the mean. Samples are unsigned
 * 16-bit values centred on 0x8000, sent high byte first, at 22050 per second.
 */
#include "tests/sim/tone_analysis.h"

#include <cmath>
#include <complex>

namespace simtest {

namespace {

constexpr double kPi = 3.14159265358979323846;

// In-place forward transform: a bit-reversed reordering, then butterflies of doubling length. The
// size must be a power of two (2048 here).
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w(std::cos(-2 * kPi / len), std::sin(-2 * kPi / len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wn(1);
      for (size_t k = 0; k < len / 2; ++k) {
        auto u = a[i + k], v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wn *= w;
      }
    }
  }
}

}  // namespace

std::vector<uint16_t> SearchTones() {
  std::vector<uint16_t> all;
  for (int k = 0; k < kToneCount; ++k) {
    const double hz = 1200 + 200 * k;
    // Whole tone's cycle count, e.g. 3072 × 1200 / 22050 ≈ 167.2 for the first tone.
    const double cycles = kToneSamples * hz / 22050.0;
    std::vector<uint16_t> tone(kToneSamples);
    for (int i = 0; i < kToneSamples; ++i)
      tone[i] = static_cast<uint16_t>(std::trunc(std::sin(i * 2 * kPi / kToneSamples * cycles) * 32760 + 32768));
    // Fades the first and last 256 samples linearly about the midpoint, so each tone starts and
    // ends at 0x8000.
    for (int i = 0; i < 256; ++i) {
      tone[i] = static_cast<uint16_t>(0x8000 + std::trunc((tone[i] - 32768.0) / 256 * i));
      int j = kToneSamples - 1 - i;
      tone[j] = static_cast<uint16_t>(0x8000 + std::trunc((tone[j] - 32768.0) / 256 * i));
    }
    all.insert(all.end(), tone.begin(), tone.end());
  }
  all.back() = 0x8000;
  return all;
}

bool StoreSound(PicClient& pic, const std::vector<uint16_t>& samples, int bank) {
  // Block count is samples / 128, truncated: the five tones' 15360 samples give 120, the count the
  // tests play back.
  std::vector<uint8_t> packet = {131, 0, static_cast<uint8_t>(samples.size() / 128),
                                 static_cast<uint8_t>(bank)};
  for (uint16_t s : samples) {
    packet.push_back(static_cast<uint8_t>(s >> 8));
    packet.push_back(static_cast<uint8_t>(s & 0xFF));
  }
  return pic.SendExtended(packet);
}

std::vector<uint16_t> PlayAndRecord(PicClient& pic, int blocks, bool* ok) {
  uint8_t reply = 0;
  *ok = pic.SendExtended({142, 0, static_cast<uint8_t>(blocks), 0}) && pic.Read(&reply, 1) &&
        pic.SendExtended({136, 0, static_cast<uint8_t>(blocks), 0});
  if (!*ok) return {};
  // Each block is 256 bytes, 128 big-endian samples.
  std::vector<uint8_t> bytes = pic.ReadBytes(blocks * 256, ok);
  std::vector<uint16_t> samples(blocks * 128);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  return samples;
}

TonePeak FindTonePeak(const uint16_t* segment, double threshold) {
  std::vector<std::complex<double>> a(2048);
  for (int j = 0; j < 2048; ++j) {
    // Rescales each sample to a byte centred on 128 and magnifies its swing a hundredfold, then
    // applies a sine window.
    double row = (segment[1024 + j] / 256.0 - 128) * 100 + 128;
    a[j] = row * std::sin(kPi * j / 2048);
  }
  Fft(a);
  double sum = 0, max = 0;
  int bin = 0;
  for (int k = 10; k <= 1023; ++k) {
    double m = std::abs(a[k]) * 50;
    sum += m;
    if (m > max) {
      max = m;
      bin = k;
    }
  }
  // 1014 bins, 10 through 1023.
  const double mean = sum / 1014;
  TonePeak peak;
  peak.ratio = mean > 0 ? max / mean : 0;
  peak.bin = threshold * mean > max ? 0 : bin;
  return peak;
}

bool ToneHeard(const TonePeak& peak, double hz) {
  // 0.093 is about 2048 / 22050, bins per hertz; 1200 Hz accepts bins 111 and 112.
  return peak.bin > 0 && peak.bin >= hz * 0.093 - 1 && peak.bin <= hz * 0.093 + 1;
}

}  // namespace simtest
