/*
 * Checks the sound buffer of 16-bit samples centred on 0x8000, which is silence. Tones and a chirp
 * are generated and judged by sample values at exact phase points and by counting rising crossings
 * of 0x8000. Other tests cover ramps that scale the deviation from silence, byte swapping, signed
 * floats and appending. They also cover empty buffers, indices past the end and a non-finite
 * frequency.
 */
#include "src/instrument/buffers_sound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using ::testing::ElementsAre;

std::vector<int> SamplesOf(const SoundBufferBase& sound) {
  return {sound.Samples.get(), sound.Samples.get() + sound.Count};
}

// Rising crossings of silence, i.e. full periods of a tone.
int RisingCrossings(const SoundBufferBase& sound) {
  int crossings = 0;
  for (std::uint32_t i = 1; i < sound.Count; ++i)
    if (sound.Samples[i - 1] < 0x8000 && sound.Samples[i] >= 0x8000) ++crossings;
  return crossings;
}

TEST(SoundBufferTest, ToneOf1000HzHas1000PeriodsInOneSecond) {
  SoundBufferBase sound(22050);
  sound.CreateSinus2205(1000.0);
  EXPECT_EQ(sound.Samples[0], 0x8000);
  // Sample 0 sits on a rising edge; 999 more rising edges follow.
  EXPECT_EQ(RisingCrossings(sound), 999);
  int lowest = 65535, highest = 0;
  for (int s : SamplesOf(sound)) {
    lowest = std::min(lowest, s);
    highest = std::max(highest, s);
  }
  // The amplitude is 32760 around 32768, so samples stay within 8 to 65528 while the peaks come
  // close to the top.
  EXPECT_GE(lowest, 8);
  EXPECT_LE(highest, 65528);
  EXPECT_GT(highest, 65500);
}

TEST(SoundBufferTest, SinusPlacesWholePeriodsAndQuarterPointsAreExact) {
  SoundBufferBase sound(8);
  sound.CreateSinus(1.0);
  EXPECT_EQ(sound.Samples[0], 32768);
  // With 1.0 the 8 samples hold one period: sample 2 is the quarter point, where the sine is 1,
  // and sample 6 the three-quarter point, where it is -1.
  EXPECT_EQ(sound.Samples[2], 32768 + 32760);
  EXPECT_EQ(sound.Samples[6], 32768 - 32760);
}

TEST(SoundBufferTest, RampsScaleTheDeviationFromSilence) {
  SoundBufferBase sound(4);
  for (int i = 0; i < 4; ++i) sound.Set(i, 0x8000 + 1000);
  sound.RampUp(2);
  // RampUp(2) scales sample i by i/2 for i below 2, giving 0 and 500; RampDown(2) scales the last
  // two the other way, giving 500 and then 0.
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0x8000, 0x8000 + 500, 0x8000 + 1000, 0x8000 + 1000));

  for (int i = 0; i < 4; ++i) sound.Set(i, 0x8000 - 1000);
  sound.RampDown(2);
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0x8000 - 1000, 0x8000 - 1000, 0x8000 - 500, 0x8000));

  // A ramp longer than the buffer scales all of it by i / n.
  for (int i = 0; i < 4; ++i) sound.Set(i, 0x8000 + 800);
  sound.RampUp(8);
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0x8000, 0x8000 + 100, 0x8000 + 200, 0x8000 + 300));
  // A ramp length of zero or below changes nothing.
  sound.RampUp(0);
  sound.RampDown(-3);
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0x8000, 0x8000 + 100, 0x8000 + 200, 0x8000 + 300));
}

TEST(SoundBufferTest, ChirpStartsAtPhaseW1AndRisesInFrequency) {
  SoundBufferBase sound(22050);
  sound.CreateChirp(500.0, 2000.0);
  EXPECT_EQ(sound.Samples[0],
            static_cast<std::uint16_t>(std::sin(sound.RadiansPerHz * 500.0) * 32760 + 32768));
  // Periods in the first and last tenth: about 55 and 190.
  SoundBufferBase head(2205), tail(2205);
  std::copy_n(sound.Samples.get(), 2205, head.Samples.get());
  std::copy_n(sound.Samples.get() + 22050 - 2205, 2205, tail.Samples.get());
  EXPECT_LT(RisingCrossings(head), RisingCrossings(tail) / 2);
}

TEST(SoundBufferTest, ByteOrderSignedFloatsAndJoining) {
  SoundBufferBase sound(3);
  sound.Set(0, 0x1234);
  sound.Set(1, 0x8000);
  sound.Set(2, 0);
  sound.Set(3, 0xFFFF);  // past the end: ignored
  EXPECT_EQ(sound.Get(3), 0);
  const std::unique_ptr<float[]> signed_ = sound.CreateSignFloatBuffer();
  EXPECT_FLOAT_EQ(signed_[1], 0.0f);
  EXPECT_FLOAT_EQ(signed_[2], -1.0f);
  sound.ExchangeBytes();
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0x3412, 0x0080, 0));

  SoundBufferBase tail(2);
  tail.Set(0, 7);
  tail.Set(1, 8);
  sound.Add(&tail);
  sound.Add(nullptr);
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0x3412, 0x0080, 0, 7, 8));
  // EndAtCentre sets the last sample, index 4 after the append, to silence; Clear then zeroes
  // every sample rather than centring them, and the count stays 5.
  sound.EndAtCentre();
  EXPECT_EQ(sound.Get(4), 0x8000);
  sound.Clear();
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0, 0, 0, 0, 0));
}

TEST(SoundBufferTest, ToneWithoutAFiniteFrequencyIsSilence) {
  SoundBufferBase sound(4);
  sound.CreateSinus2205(std::numeric_limits<double>::infinity());
  EXPECT_THAT(SamplesOf(sound), ElementsAre(0x8000, 0x8000, 0x8000, 0x8000));
}

TEST(SoundBufferTest, EmptyBufferGeneratesNothing) {
  SoundBufferBase sound(0);
  EXPECT_EQ(sound.Count, 0u);
  sound.CreateSinus(3.0);
  sound.CreateChirp(100.0, 200.0);
  sound.EndAtCentre();
  sound.ExchangeBytes();
  EXPECT_EQ(sound.Get(0), 0);
}

}  // namespace
