#pragma once
// The demodulated sound of the audio path, sampled at 22050 per second.
// Receiver hiss falls as the tuned signal gets stronger; what the signal
// carries depends on its kind: a room bug carries back what the speaker
// plays (delayed and scaled), a broadcaster programme noise, a digital
// transmitter the buzz of its bursts, a plain carrier nothing.

#include <cstdint>
#include <vector>

#include "radio_scene.h"

namespace sim {

constexpr double kSampleRate = 22050.0;

struct DemodulatorInput {
  DemodSignal signal;
  double speaker_gain = 0;     // 0..1: volume, 0 with headphones in
  double coupling = 0.35;      // speaker to bug
  double echo_delay_s = 0.008;
  uint64_t seed = 1;
};

// played: the speaker's samples during the record (-1..1, silence 0);
// returns count offset-binary samples.
std::vector<uint16_t> Demodulate(const DemodulatorInput& input, const std::vector<double>& played,
                                 size_t count);

}  // namespace sim
