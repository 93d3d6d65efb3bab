// Sound: the search tones played through the speaker come back in the
// demodulated sound of a room bug, and from nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "tests/sim/sim_fixture.h"
#include "tests/sim/tone_analysis.h"

namespace simtest {
namespace {

class SoundTest : public SimTest {
 protected:
  void SetUp() override {
    Load(
        "[transmitter bug]\nfrequency = 433.92 MHz\nlevel = 30 dB\nkind = bug\n"
        "[transmitter carrier]\nfrequency = 600 MHz\nlevel = 30 dB\nkind = carrier\n"
        "[transmitter radio]\nfrequency = 98.5 MHz\nlevel = 35 dB\nkind = broadcast\n"
        "[transmitter phone]\nfrequency = 897.4 MHz\nlevel = 30 dB\nkind = digital\n"
        "[transmitter vlfbug]\nfrequency = 1.25 MHz\nlevel = 30 dB\nkind = bug\nvlf = 1\n");
    ASSERT_TRUE(pic_.InitSpectrumMode());
    ASSERT_TRUE(StoreSound(pic_, SearchTones(), 0));
    ASSERT_TRUE(pic_.SetVolume(180));
  }

  // Number of the five tones heard in one play of the whole sequence.
  int TonesHeard(double threshold) {
    bool ok = false;
    std::vector<uint16_t> samples = PlayAndRecord(pic_, 120, &ok);
    EXPECT_TRUE(ok);
    if (!ok) return -1;
    int heard = 0;
    for (int k = 0; k < kToneCount; ++k)
      heard += ToneHeard(FindTonePeak(&samples[k * kToneSamples], threshold), 1200 + 200 * k);
    return heard;
  }

};

TEST_F(SoundTest, RoomBugCarriesThePlayedTonesBack) {
  for (int filter : {0, 1, 2}) {
    SCOPED_TRACE(filter);
    ASSERT_TRUE(pic_.SelectIfFilter(filter));
    // Tuned 40 kHz beside the bug, as a 50 kHz scan bin may be.
    ASSERT_TRUE(pic_.SetFrequency(433.92e6 + 40e3));
    EXPECT_EQ(TonesHeard(70.0), kToneCount);
  }
}

TEST_F(SoundTest, OtherTransmittersAndSilenceCarryNoTone) {
  ASSERT_TRUE(pic_.SelectIfFilter(2));
  for (double f : {600e6, 98.5e6, 897.4e6, 300e6}) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(pic_.SetFrequency(f));
    EXPECT_EQ(TonesHeard(50.0), 0);
  }
}

TEST_F(SoundTest, MutedSpeakerLeavesTheBugSilent) {
  ASSERT_TRUE(pic_.SelectIfFilter(2));
  ASSERT_TRUE(pic_.SetFrequency(433.92e6));
  ASSERT_TRUE(pic_.SetVolume(0));
  EXPECT_EQ(TonesHeard(50.0), 0);
  ASSERT_TRUE(pic_.SetVolume(180));
  ASSERT_EQ(lib_.SetFault("headphones", 1), 1);
  EXPECT_EQ(TonesHeard(50.0), 0);
}

TEST_F(SoundTest, VlfBugAnswersOnTheVlfSection) {
  ASSERT_TRUE(pic_.SelectIfFilter(4) && pic_.I2cWrite(0x26, {127}));
  ASSERT_TRUE(pic_.SetDds(5, 1.25e6 + 25.3e6 + 5e3) && pic_.SetDds(4, 1.25e6 + 25.3e6));
  EXPECT_EQ(TonesHeard(70.0), kToneCount);
}

TEST_F(SoundTest, TestSoundPlaysTheSelectedBankWhileRecording) {
  // Bank 2 holds 60 periods in 512 samples.
  std::vector<uint16_t> tone(512);
  for (int i = 0; i < 512; ++i)
    tone[i] = static_cast<uint16_t>(std::sin(i * 2 * 3.14159265358979 / 512 * 60) * 32760 + 32768);
  ASSERT_TRUE(StoreSound(pic_, tone, 2));
  ASSERT_TRUE(pic_.SelectIfFilter(2) && pic_.SetFrequency(433.92e6));
  auto record = [&](uint16_t control) {
    EXPECT_TRUE(pic_.I2cWrite(0x74, {2, static_cast<uint8_t>(control), 0}));
    uint8_t reply = 0;
    EXPECT_TRUE(pic_.SendExtended({143, 0, 4, 134, 2}) && pic_.Read(&reply, 1));
    EXPECT_TRUE(pic_.SendExtended({136, 0, 4, 2}));
    bool ok = false;
    std::vector<uint8_t> bytes = pic_.ReadBytes(1024, &ok);
    EXPECT_TRUE(ok);
    // Power at 60 periods against the mean of the other bins.
    double at = 0, rest = 0;
    for (int k = 1; k < 256; ++k) {
      double re = 0, im = 0;
      for (int i = 0; i < 512; ++i) {
        double s = ((bytes[2 * i] << 8) | bytes[2 * i + 1]) - 32768.0;
        re += s * std::cos(2 * 3.14159265358979 * k * i / 512);
        im += s * std::sin(2 * 3.14159265358979 * k * i / 512);
      }
      double m = std::hypot(re, im);
      if (k == 60) at = m;
      else rest += m / 254;
    }
    return at / rest;
  };
  EXPECT_GT(record(3), 20.0);
  EXPECT_LT(record(0), 5.0);
}

}  // namespace
}  // namespace simtest

namespace simtest {
namespace {

// The second input hears the room: quiet noise, and the speaker's tones
// at its volume.
TEST_F(SoundTest, SecondInputRecordsTheRoomDuringAPlay) {
  auto recordAd1 = [&](int volume) {
    EXPECT_TRUE(pic_.SetVolume(volume));
    uint8_t reply = 0;
    EXPECT_TRUE(pic_.SendExtended({142, 0, 24, 1}) && pic_.Read(&reply, 1));
    EXPECT_TRUE(pic_.SendExtended({137, 0, 24, 1}));
    bool ok = false;
    std::vector<uint8_t> bytes = pic_.ReadBytes(24 * 256, &ok);
    EXPECT_TRUE(ok);
    std::vector<uint16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return samples;
  };
  const std::vector<uint16_t> quiet = recordAd1(0);
  for (uint16_t s : quiet) ASSERT_NEAR(s, 32768, 2000);
  EXPECT_EQ(FindTonePeak(quiet.data(), 70.0).bin, 0);
  const std::vector<uint16_t> loud = recordAd1(180);
  EXPECT_TRUE(ToneHeard(FindTonePeak(loud.data(), 70.0), 1200));
}

}  // namespace
}  // namespace simtest

namespace simtest {
namespace {

// While a play and record runs in real time, the simulator tells how much
// of it is left (at most the sound's length); none before or after it.
TEST_F(SoundTest, APlayInProgressTellsWhatIsLeftOfIt) {
  constexpr double kSoundSeconds = 24 * 128 / 22050.0;
  constexpr double kCommandSeconds = 0.01;
  EXPECT_EQ(lib_.PlayRemaining(), 0.0);
  lib_.SetInstant(0);
  double seen = 0;
  // A poller that was not scheduled during a whole play sees nothing: a few
  // plays make that as good as impossible.
  for (int attempt = 0; attempt < 10 && seen <= 0; ++attempt) {
    std::atomic<bool> answered{false};
    std::thread player([&] {
      uint8_t reply = 0;
      EXPECT_TRUE(pic_.SendExtended({142, 0, 24, 0}) && pic_.Read(&reply, 1));
      answered.store(true);
    });
    while (!answered.load()) seen = std::max(seen, lib_.PlayRemaining());
    player.join();
    EXPECT_EQ(lib_.PlayRemaining(), 0.0);
  }
  lib_.SetInstant(1);
  EXPECT_GT(seen, 0.0);
  EXPECT_LE(seen, kSoundSeconds + kCommandSeconds);
}

}  // namespace
}  // namespace simtest
