// The tuned IF filters: nine serial potentiometers per module shape the
// response of the DDS test generator while the type-2 preset puts the filter
// in the module's path; the switched filters otherwise. And the two faults
// that the self-check must see: a switched filter off centre and a supply
// current far below its band.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

// The modules' potentiometer chips: first group, second group, third.
constexpr int kChips[2][3] = {{1, 0, 2}, {4, 3, 5}};
constexpr int kPresetChannel = 3;

class TunedFilterTest : public SimTest {
 protected:
  void SetUp() override {
    lib_.Reset();  // no potentiometer values or faults of an earlier test
    Load("");
    ASSERT_TRUE(pic_.InitSpectrumMode());
    ASSERT_TRUE(pic_.SelectIfFilter(3));
  }

  // One 10-bit word into a serial potentiometer: chip select low, ten bits
  // clocked in on rising edges, chip select high.
  bool WritePot(int chip, int channel, int value) {
    const int word = (channel << 8) | value;
    auto pin = [&](int bit, int state) { return lib_.SetIOState(0, static_cast<uint8_t>(16 + bit), state) != 0; };
    if (!pin(chip + 2, 0)) return false;
    for (int b = 9; b >= 0; --b) {
      if (!pin(1, (word >> b) & 1) || !pin(0, 0) || !pin(0, 1)) return false;
    }
    return pin(0, 0) && pin(chip + 2, 1);
  }

  struct Settings {
    int first[4];
    int second[4];
    int ninth;
  };
  bool Write(int module, const Settings& s) {
    const int* chips = kChips[module];
    for (int i = 0; i < 4; ++i) {
      if (!WritePot(chips[0], i, s.first[i]) || !WritePot(chips[1], i, s.second[i])) return false;
    }
    return WritePot(chips[2], 0, s.ninth);
  }
  bool SetPreset(int module, bool tuned) { return WritePot(kChips[module][2], kPresetChannel, tuned ? 255 : 0); }

  // 200 points of the module's test generator over 10.2 to 11.2 MHz (5 kHz
  // steps): point 100 is 10.7 MHz.
  std::vector<uint8_t> Response(int module) {
    EXPECT_TRUE(pic_.SelectChannel(module));
    bool ok = false;
    std::vector<uint8_t> curve = pic_.SweepDds(12, 200, 10, 10.2e6, 5000, 2 + module, &ok);
    EXPECT_TRUE(ok);
    return curve;
  }

  // Points within `drop` of the curve's top.
  static int WidthBelowTop(const std::vector<uint8_t>& curve, int drop) {
    const int level = *std::max_element(curve.begin(), curve.end()) - drop;
    return static_cast<int>(std::count_if(curve.begin(), curve.end(), [&](uint8_t v) { return v >= level; }));
  }
  // The middle between the first and the last point within 20 of the top
  // (a broad top is flat to a byte over several points).
  static double Centre(const std::vector<uint8_t>& curve) {
    const int level = *std::max_element(curve.begin(), curve.end()) - 20;
    const auto above = [&](uint8_t v) { return v >= level; };
    const auto first = std::find_if(curve.begin(), curve.end(), above) - curve.begin();
    const auto last = std::find_if(curve.rbegin(), curve.rend(), above).base() - curve.begin() - 1;
    return (first + last) / 2.0;
  }

  // The sweep module's stages centred (their tuning points), regenerating
  // enough to stand some 6 dB above the test signal without clipping.
  static constexpr Settings kCentred{{142, 153, 147, 136}, {140, 140, 140, 140}, 140};
};

TEST_F(TunedFilterTest, PotentiometersChangeNothingWithoutThePreset) {
  const std::vector<uint8_t> before = Response(0);
  ASSERT_TRUE(Write(0, kCentred));
  EXPECT_EQ(ArgMax(Response(0)), ArgMax(before));
  EXPECT_NEAR(Response(0)[100], before[100], 2);
}

TEST_F(TunedFilterTest, CentredStagesPeakAtTheIfCentre) {
  ASSERT_TRUE(Write(0, kCentred) && SetPreset(0, true));
  const std::vector<uint8_t> curve = Response(0);
  EXPECT_NEAR(Centre(curve), 100, 1);
  EXPECT_GT(curve[100], 210);
  EXPECT_LT(curve[100], 250);
  // The audio module's path keeps its switched filter.
  EXPECT_EQ(ArgMax(Response(1)), 100);
}

TEST_F(TunedFilterTest, FirstGroupMovesThePeakOneKilohertzPerStep) {
  Settings detuned = kCentred;
  for (int& v : detuned.first) v -= 50;  // 50 kHz lower: ten points
  ASSERT_TRUE(Write(0, detuned) && SetPreset(0, true));
  EXPECT_NEAR(Centre(Response(0)), 90, 1);
  // The tuning range ends at 160: higher values tune as 160.
  Settings high = kCentred;
  for (int& v : high.first) v = 255;
  ASSERT_TRUE(Write(0, high));
  const double atTop = Centre(Response(0));
  for (int& v : high.first) v = 160;
  ASSERT_TRUE(Write(0, high));
  EXPECT_EQ(Centre(Response(0)), atTop);
}

TEST_F(TunedFilterTest, LowerSecondGroupNarrowsAndRaisesTheResponse) {
  ASSERT_TRUE(SetPreset(0, true));
  Settings wide = kCentred;
  for (int& v : wide.second) v = 180;
  Settings narrow = wide;
  for (int& v : narrow.second) v = 140;
  ASSERT_TRUE(Write(0, wide));
  const std::vector<uint8_t> wideCurve = Response(0);
  ASSERT_TRUE(Write(0, narrow));
  const std::vector<uint8_t> narrowCurve = Response(0);
  EXPECT_GT(narrowCurve[100], wideCurve[100]);
  EXPECT_LT(WidthBelowTop(narrowCurve, 40), WidthBelowTop(wideCurve, 40));
}

TEST_F(TunedFilterTest, NinthHasOneOptimum) {
  ASSERT_TRUE(SetPreset(0, true));
  Settings s = kCentred;
  for (int& v : s.second) v = 255;
  auto levelWithNinth = [&](int ninth) {
    s.ninth = ninth;
    EXPECT_TRUE(Write(0, s));
    return Response(0)[100];
  };
  const int best = levelWithNinth(140);
  EXPECT_GT(best, levelWithNinth(120));
  EXPECT_GT(best, levelWithNinth(160));
}

TEST_F(TunedFilterTest, AudioModuleActsOnTheAudioPath) {
  const Settings audio{{139, 148, 151, 144}, {140, 140, 140, 140}, 144};
  ASSERT_TRUE(Write(1, audio) && SetPreset(1, true));
  const std::vector<uint8_t> curve = Response(1);
  EXPECT_NEAR(Centre(curve), 100, 1);
  EXPECT_GT(curve[100], 210);
  ASSERT_TRUE(SetPreset(1, false));
  EXPECT_LT(Response(1)[100], curve[100]);
}

// Tuned to 0 Hz the first LO's feed-through fills the IF; while the test
// generator runs, its relay keeps that out of the path.
TEST_F(TunedFilterTest, RunningTestGeneratorKeepsRfOutOfItsPath) {
  ASSERT_TRUE(pic_.SetFrequency(0));
  EXPECT_GT(ReadAnalog(0), 200);
  const std::vector<uint8_t> curve = Response(0);
  EXPECT_EQ(ArgMax(curve), 100);
  EXPECT_LT(curve[0], 90);
  EXPECT_LT(curve[199], 90);
  ASSERT_TRUE(pic_.SetDds(2, 10.7e6));
  EXPECT_LT(ReadAnalog(0), 210);  // the generator alone, not the line
  ASSERT_TRUE(pic_.ResetDds(2));
  EXPECT_GT(ReadAnalog(0), 200);
}

// A detuned switched filter: its centre lies half a bandwidth above 10.7 MHz
// in both paths; the other filters stay centred.
TEST_F(TunedFilterTest, DetunedFilterFaultMovesOnlyThatFilter) {
  ASSERT_EQ(lib_.SetFault("detuned_filter", 3), 1);
  ASSERT_TRUE(pic_.SelectChannel(0));
  bool ok = false;
  std::vector<uint8_t> curve = pic_.SweepDds(12, 200, 30, 10.1e6, 6000, 2, &ok);  // 150 kHz filter
  ASSERT_TRUE(ok);
  EXPECT_NEAR(ArgMax(curve), 100 + 75000 / 6000, 1);
  ASSERT_TRUE(pic_.SelectIfFilter(2));
  curve = pic_.SweepDds(12, 200, 30, 9.95e6, 7500, 2, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ArgMax(curve), 100);
  ASSERT_EQ(lib_.SetFault("detuned_filter", 0), 1);
}

TEST_F(TunedFilterTest, LowCurrentFaultReadsAQuarter) {
  auto read = [&] {
    EXPECT_TRUE(pic_.I2cWrite(0x77, {6, 0, 0}) && pic_.I2cWrite(0x77, {2, 8, 1}));
    return ReadAnalog(2);
  };
  const int normal = read();
  ASSERT_EQ(lib_.SetFault("low_current", 8), 1);
  EXPECT_NEAR(read(), normal / 4.0, 1.0);
  ASSERT_EQ(lib_.SetFault("low_current", -1), 1);
  EXPECT_EQ(read(), normal);
}

}  // namespace
}  // namespace simtest
