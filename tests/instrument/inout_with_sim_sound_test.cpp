// Sound against the simulated instrument: a tone stored in the instrument's
// sound memory, played through its speaker and recorded from the
// demodulated sound, in the byte order that the instrument's memory keeps.
#include <gtest/gtest.h>

#include "src/instrument/buffers_sound.h"
#include "tests/instrument/inout_with_sim_fixture.h"
#include "tests/sim/tone_analysis.h"

namespace withsim {
namespace {

constexpr double kBug = 433.92e6;
constexpr double kToneHz = 1400;
constexpr std::uint8_t kToneBlocks = simtest::kToneSamples / 128;
constexpr int kFade = 256;
// How far the tone's spectral peak must stand above the mean.
constexpr double kHeardRatio = 70;

class SoundWithSimTest : public InoutWithSimTest {
 protected:
  void SetUp() override {
    Load("[transmitter bug]\nfrequency = 433.92 MHz\nlevel = 30 dB\nkind = bug\n" + Carrier("c", 600e6));
    ASSERT_TRUE(PollLink(io_).linked);
    ASSERT_TRUE(io_.InitSpectrumMode() && io_.SelectIfFilter(2) && io_.SetVolume(180));
  }

  // Plays the stored tone and records the demodulated sound meanwhile.
  bool PlayAndRecord(SoundBufferBase& recorded) {
    if (!io_.SetValue142(0, kToneBlocks, 0) || !io_.ReadSoundAD0(&recorded, 0, 0)) return false;
    recorded.ExchangeBytes();
    return true;
  }
};

TEST_F(SoundWithSimTest, BugCarriesTheStoredToneBackAndACarrierDoesNot) {
  SoundBufferBase tone(simtest::kToneSamples);
  tone.CreateSinus2205(kToneHz);
  tone.RampUp(kFade);
  tone.RampDown(kFade);
  tone.ExchangeBytes();
  ASSERT_TRUE(io_.StoreSound(&tone, 0, 0));
  const std::uint32_t playsBefore = State().plays;

  SoundBufferBase recorded(simtest::kToneSamples);
  ASSERT_TRUE(io_.SetFrequency(kBug));
  ASSERT_TRUE(PlayAndRecord(recorded));
  EXPECT_TRUE(simtest::ToneHeard(simtest::FindTonePeak(recorded.Samples.get(), kHeardRatio), kToneHz));

  ASSERT_TRUE(io_.SetFrequency(600e6));
  ASSERT_TRUE(PlayAndRecord(recorded));
  EXPECT_FALSE(simtest::ToneHeard(simtest::FindTonePeak(recorded.Samples.get(), kHeardRatio / 2), kToneHz));
  EXPECT_EQ(State().plays, playsBefore + 2);
}

}  // namespace
}  // namespace withsim
