// Commands 142 and 143: the sound module plays blocks of a sound bank
// through the speaker while it records the demodulated sound into AD0 (and,
// for 142, the room's sound into AD1).

#include <algorithm>
#include <cmath>

#include "demodulator.h"
#include "instrument.h"
#include "noise.h"

namespace sim {

std::vector<double> Instrument::PlayedSamples(int bank, int first_block, size_t count) const {
  std::vector<double> played(count);
  const size_t first = static_cast<size_t>(first_block) * kSamplesPerBlock;
  for (size_t i = 0; i < count; ++i) {
    uint16_t s = sound_.Sample(MemoryArea::Sound, bank, static_cast<int>(first + i));
    played[i] = (static_cast<double>(s) - 32768.0) / 32768.0;
  }
  return played;
}

void Instrument::RecordDemodulated(int part, int first_block, const std::vector<double>& played,
                                   size_t count) {
  DemodulatorInput in;
  in.signal = radio_.Demodulated(Receiver(osc_), clock_.Now());
  in.speaker_gain = i2c_.headphones ? 0.0 : i2c_.Volume() / 63.0;
  in.coupling = scene_.speaker_coupling;
  in.echo_delay_s = scene_.echo_delay_ms * 1e-3;
  in.seed = MixBits(scene_.seed ^ (static_cast<uint64_t>(plays_) << 8));
  std::vector<uint16_t> samples = Demodulate(in, played, count);
  const int first = first_block * kSamplesPerBlock;
  for (size_t i = 0; i < count; ++i)
    sound_.SetSample(MemoryArea::Ad0, part, first + static_cast<int>(i), samples[i]);
}

// The second sound input (a microphone in the instrument, "ECM") hears the
// room: quiet noise, and the speaker itself at its volume.
void Instrument::RecordMicrophone(int part, int first_block, const std::vector<double>& played, size_t count) {
  constexpr double kRoomNoise = 0.01;
  constexpr double kSpeakerLevel = 0.5;
  const double speaker = i2c_.headphones ? 0.0 : i2c_.Volume() / 63.0 * kSpeakerLevel;
  NoiseGenerator noise(MixBits(scene_.seed ^ 0xEC3u ^ (static_cast<uint64_t>(plays_) << 8)));
  const int first = first_block * kSamplesPerBlock;
  for (size_t i = 0; i < count; ++i) {
    const double v = std::clamp(played[i] * speaker + noise.Gauss() * kRoomNoise, -1.0, 32767.0 / 32768.0);
    sound_.SetSample(MemoryArea::Ad1, part, first + static_cast<int>(i),
                     static_cast<uint16_t>(std::lround(32768.0 + v * 32768.0)));
  }
}

void Instrument::ExecutePlayRecord(const PicPacket& packet) {
  const std::vector<uint8_t>& p = packet.bytes;
  const int first = p[1];
  const size_t count = static_cast<size_t>(p[2]) * kSamplesPerBlock;
  ++plays_;
  if (packet.Command() == 142) {
    // Play bank 0 from the first block, record as long into AD0 and AD1.
    const int part = p[3] & (kMemoryBanks - 1);
    const std::vector<double> played = PlayedSamples(0, first, count);
    RecordDemodulated(part, first, played, count);
    RecordMicrophone(part, first, played, count);
  } else {
    // Record into AD0 part "selector"; with the test sound switched to the
    // speaker (control word bits 0 and 1), bank "selector" plays meanwhile.
    const int selector = p[4] & (kMemoryBanks - 1);
    const bool test_sound = (i2c_.ControlWord() & 0x03) == 0x03;
    std::vector<double> played =
        test_sound ? PlayedSamples(selector, first, count) : std::vector<double>(count, 0.0);
    RecordDemodulated(selector, first, played, count);
  }
  ReplyByte(1);
  wait_ += clock_.Spend(static_cast<double>(count) / kSampleRate);
}

}  // namespace sim
