#pragma once
// The acoustic check as the program does it: the five search tones stored
// in sound bank 0, played and recorded with command 142, and each 3072-sample
// segment's spectrum searched for a peak that stands out of the mean.

#include <cstdint>
#include <vector>

#include "tests/sim/pic_client.h"

namespace simtest {

constexpr int kToneSamples = 3072;
constexpr int kToneCount = 5;

// 1200, 1400, 1600, 1800, 2000 Hz, 3072 samples each, faded in and out.
std::vector<uint16_t> SearchTones();
// Stores samples in sound bank 0 (high byte first, as the program sends them).
bool StoreSound(PicClient& pic, const std::vector<uint16_t>& samples, int bank);
// Command 142 with the given block count, then the AD0 blocks read back.
std::vector<uint16_t> PlayAndRecord(PicClient& pic, int blocks, bool* ok);

struct TonePeak {
  int bin = 0;         // 0 when no peak stands out by the ratio
  double ratio = 0;    // peak / mean over bins 10..1023
};
// Spectrum of samples 1024..3071 of a segment (2048-point FFT, sine window).
TonePeak FindTonePeak(const uint16_t* segment, double threshold);
bool ToneHeard(const TonePeak& peak, double hz);

}  // namespace simtest
