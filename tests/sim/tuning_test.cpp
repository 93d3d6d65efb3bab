// The tuning chain: carriers show their peak at the right point of the
// 10 MHz, wide and PLL sweeps in both bands and across the 5 GHz split,
// with and without oscillator errors; the reference calibration and the
// drift check find the reference error.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

std::string Carrier(const std::string& name, double hz, const std::string& extra = "") {
  return "[transmitter " + name + "]\nfrequency = " + std::to_string(hz) +
         "\nlevel = 30 dB\nkind = carrier\n" + extra;
}

using TuningTest = SimTest;

// Mirrored 10 MHz window: point k receives centre - 4.99 MHz + k x 10 kHz.
int ExpectedWindowPoint(double centre, double carrier) {
  return static_cast<int>(std::lround((carrier - centre + 4.99e6) / 1e4));
}

TEST_F(TuningTest, CarrierPeaksAtItsPointOfTheTenMegahertzWindow) {
  const double centres[] = {433.92e6, 2.4e9, 4.99e9, 5.01e9, 12.3e9};
  for (double centre : centres) {
    SCOPED_TRACE(centre);
    const double carrier = centre + 1.23e6;
    Load(Carrier("c", carrier));
    ASSERT_TRUE(pic_.InitSpectrumMode());
    ASSERT_TRUE(pic_.SelectIfFilter(3));
    ASSERT_TRUE(pic_.SetFrequency(centre));
    EXPECT_NEAR(lib_.State().receive_frequency, centre, 100.0);
    bool ok = false;
    std::vector<uint8_t> levels = pic_.Sweep10Mhz(&ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(ArgMax(levels), ExpectedWindowPoint(centre, carrier), 1);
    EXPECT_GT(levels[ArgMax(levels)], 180);
  }
}

TEST_F(TuningTest, OscillatorErrorsCancelOnlyWithTheStoredCorrections) {
  const double centre = 433.92e6, carrier = 433.92e6 - 2e6;
  Load("clock_error = 1500 Hz\nreference_error = -800 Hz\nlow_oscillator_error = 25 Hz\n" +
       Carrier("c", carrier));
  const int expected = ExpectedWindowPoint(centre, carrier);
  bool ok = false;

  // Uncorrected words land beside the carrier (the second LO alone is
  // 250 x the DDS clock error off).
  ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(3) && pic_.SetFrequency(centre));
  int uncorrected = ArgMax(pic_.Sweep10Mhz(&ok));
  ASSERT_TRUE(ok);
  EXPECT_GT(std::abs(uncorrected - expected), 3);

  // The EEPROM holds the matching corrections.
  ASSERT_TRUE(pic_.ReadCalibration());
  EXPECT_FLOAT_EQ(pic_.dds_clock_correction, 1500.0f);
  EXPECT_FLOAT_EQ(pic_.reference_correction, -800.0f);
  ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(3) && pic_.SetFrequency(centre));
  EXPECT_NEAR(ArgMax(pic_.Sweep10Mhz(&ok)), expected, 1);
}

TEST_F(TuningTest, WideSweepFindsCarriersOnBothSidesOfTheBandSplit) {
  for (const char* errors : {"", "clock_error = -900 Hz\nreference_error = 1200 Hz\n"}) {
    SCOPED_TRACE(errors);
    Load(std::string(errors) + Carrier("low", 4.97e9) + Carrier("high", 5.03e9) +
         Carrier("far", 9.5e9));
    ASSERT_TRUE(pic_.ReadCalibration());
    ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(1));
    bool ok = false;
    // 4.9 GHz, 200 points of 1 MHz: 100 low-band points, then the high band
    // from exactly 5 GHz.
    std::vector<uint8_t> levels = pic_.SweepReceive(4.9e9, 1e6, 200, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(levels.size(), 200u);
    std::vector<uint8_t> low(levels.begin(), levels.begin() + 100);
    std::vector<uint8_t> high(levels.begin() + 100, levels.end());
    EXPECT_EQ(ArgMax(low), 70);
    EXPECT_EQ(ArgMax(high), 30);
    // A high-band sweep with the 512 multiplier.
    levels = pic_.SweepReceive(9.0e9, 1e6, 1000, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ArgMax(levels), 500);
    // The same with two bytes per point (command 29): the maximum byte peaks.
    ASSERT_TRUE(pic_.SetHighBand(true));
    std::vector<uint8_t> pairs = pic_.SweepPll(29, 1000, 8, (9.0e9 + 5e9) / 512, 1e6 / 512, &ok);
    ASSERT_TRUE(ok);
    std::vector<uint8_t> maxima(1000);
    for (int i = 0; i < 1000; ++i) maxima[i] = pairs[2 * i + 1];
    EXPECT_EQ(ArgMax(maxima), 500);
  }
}

TEST_F(TuningTest, SingleByteDdsSweepPeaksAtTheCarrier) {
  // Command 12 over DDS 4: up to 255 points; 20 kHz steps from 26.0 MHz.
  Load(Carrier("c", 700e6 - 1.2e6));
  ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(3) && pic_.SetFrequency(700e6));
  bool ok = false;
  std::vector<uint8_t> levels = pic_.SweepDds(12, 255, 0, 26.0e6, 20e3, 4, &ok);
  ASSERT_TRUE(ok);
  // Receive = centre + 27.3 MHz - DDS 4: the carrier 1.2 MHz below needs 28.5 MHz.
  EXPECT_EQ(ArgMax(levels), 125);
  // The swept DDS is back at 27.3 MHz afterwards.
  EXPECT_NEAR(lib_.State().dds_frequency[4], 27.3e6, 1.0);
}

TEST_F(TuningTest, FloorIsNoisyButNeverBelowTheRawScaleStart) {
  Load("");
  ASSERT_TRUE(pic_.InitSpectrumMode());
  bool ok = false;
  std::vector<uint8_t> low = pic_.SweepReceive(1e9, 1e6, 1000, &ok);
  std::vector<uint8_t> high = pic_.SweepReceive(8e9, 1e6, 1000, &ok);
  ASSERT_TRUE(ok);
  for (const auto* band : {&low, &high}) {
    auto [lo, hi] = std::minmax_element(band->begin(), band->end());
    EXPECT_GE(*lo, 64);
    EXPECT_LE(*hi, 76);
    EXPECT_LT(*lo, *hi);  // noisy, not a flat line
  }
}

TEST_F(TuningTest, AttenuatorAndInputsChangeTheLevel) {
  Load(Carrier("c", 1e9, "input2 = -5 dB\ninput3 = -15 dB\n"));
  ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(3) && pic_.SetFrequency(1e9));
  auto peak = [&] {
    bool ok = false;
    std::vector<uint8_t> levels = pic_.Sweep10Mhz(&ok);
    EXPECT_TRUE(ok);
    return static_cast<int>(levels[ArgMax(levels)]);
  };
  int input1 = peak();
  ASSERT_TRUE(pic_.SetAttenuator(10));
  EXPECT_NEAR(input1 - peak(), 40, 2);  // 10 steps of 1 dB, 4 bytes per dB
  ASSERT_TRUE(pic_.SetAttenuator(0));
  ASSERT_TRUE(pic_.SetControlBits(0x02 | 0x18));
  int input2 = peak();
  ASSERT_TRUE(pic_.SetControlBits(0x02 | 0x10));
  int input3 = peak();
  EXPECT_NEAR(input1 - input2, 20, 2);
  EXPECT_NEAR(input1 - input3, 60, 2);
}

TEST_F(TuningTest, TwoBytePointsHoldMinimumAndMaximum) {
  Load(Carrier("steady", 1.0e9) +
       "[transmitter phone]\nfrequency = 1.003 GHz\nlevel = 30 dB\nkind = digital\n"
       "burst_period = 4.615 ms\nduty = 0.125\n");
  ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(3) && pic_.SetFrequency(1.0e9));
  int spread_carrier = 0, phone_spread_max = 0, phone_spread_min = 255;
  for (int pass = 0; pass < 4; ++pass) {
    bool ok = false;
    std::vector<uint8_t> points = pic_.SweepDds(30, 1000, 8, 22.3e6, 1e4, 4, &ok);
    ASSERT_TRUE(ok);
    for (int i = 0; i < 1000; ++i) ASSERT_GE(points[2 * i + 1], points[2 * i]) << i;
    // Raw point 999 - k holds window point k.
    auto spread = [&](int k) { return points[2 * (999 - k) + 1] - points[2 * (999 - k)]; };
    spread_carrier = std::max(spread_carrier, spread(ExpectedWindowPoint(1e9, 1.0e9)));
    int s = spread(ExpectedWindowPoint(1e9, 1.003e9));
    phone_spread_max = std::max(phone_spread_max, s);
    phone_spread_min = std::min(phone_spread_min, s);
    lib_.AdvanceTime(0.0017);
  }
  EXPECT_LE(spread_carrier, 3);
  EXPECT_GT(phone_spread_max, 60);
  EXPECT_NE(phone_spread_min, phone_spread_max);  // bursts vary from sweep to sweep
}

TEST_F(TuningTest, TransmittersKeepTheirOnAndOffTimes) {
  Load(Carrier("call", 1e9, "start = 1 s\nstop = 2 s\nrepeat = 5 s\n"));
  ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(3) && pic_.SetFrequency(1e9));
  const std::pair<double, bool> times[] = {{0.5, false}, {1.5, true}, {3.0, false}, {6.5, true}};
  for (auto [t, on] : times) {
    lib_.AdvanceTime(t - lib_.SceneTime());
    bool ok = false;
    std::vector<uint8_t> levels = pic_.Sweep10Mhz(&ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(levels[ArgMax(levels)] > 150, on) << t;
  }
}

TEST_F(TuningTest, VlfSectionReceivesDdsMinusItsOffset) {
  Load("[transmitter vlf]\nfrequency = 1.25 MHz\nlevel = 30 dB\nkind = bug\nvlf = 1\n" +
       Carrier("rf", 1.25e6 + 1e9));
  ASSERT_TRUE(pic_.InitSpectrumMode());
  ASSERT_TRUE(pic_.SelectIfFilter(4) && pic_.I2cWrite(0x26, {127}) && pic_.SelectChannel(0));
  bool ok = false;
  std::vector<uint8_t> levels = pic_.SweepDds(20, 500, 10, 25.3e6, 1e4, 4, &ok);
  ASSERT_TRUE(ok);
  // Point 0 is the VLF oscillator's own line at 0 Hz; the bug at point 125.
  std::vector<uint8_t> above(levels.begin() + 20, levels.end());
  EXPECT_EQ(ArgMax(above) + 20, 125);
  EXPECT_GT(levels[0], 150);
  // Switched off, the VLF bug is gone.
  ASSERT_TRUE(pic_.I2cWrite(0x26, {255}));
  levels = pic_.SweepDds(20, 500, 10, 25.3e6, 1e4, 4, &ok);
  EXPECT_LT(levels[125], 90);
}

// The reference calibration: the first LO's feed-through at 0 Hz, seen with
// the high second oscillator, moves by 12.5 x the reference error.
TEST_F(TuningTest, ReferenceCalibrationRecoversTheReferenceError) {
  Load("reference_error = 16000 Hz\nclock_error = 700 Hz\nhigh_oscillator_error = -40 Hz\n" +
       Carrier("c", 30e6));
  ASSERT_TRUE(pic_.ReadCalibration());
  pic_.reference_correction = 0;
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(pic_.ResetDds(i));
  ASSERT_TRUE(pic_.SetAttenuator(32) && pic_.SetControlBits(10) && pic_.Send({19}));
  ASSERT_TRUE(pic_.SetDds(1, 20.152e6, pic_.high_oscillator_correction));
  ASSERT_TRUE(pic_.SetPll(19531250.0) && pic_.SelectChannel(0));
  ASSERT_TRUE(pic_.I2cWrite(0x22, {3}));
  ASSERT_TRUE(pic_.SetDds(4, 27.3e6));
  bool ok = false;
  std::vector<uint8_t> levels = pic_.SweepDds(20, 500, 10, 22.3e6, 20000, 4, &ok);
  ASSERT_TRUE(ok);
  int max = levels[ArgMax(levels)];
  ASSERT_GE(max, 128);
  int first = ArgMax(levels);
  int last = static_cast<int>(levels.rend() - std::find(levels.rbegin(), levels.rend(), max)) - 1;
  int mid = (first + last) / 2;
  EXPECT_EQ(mid, 240);
  EXPECT_DOUBLE_EQ((250 - mid) * 20000 * 0.08, 16000.0);
}

int DriftOffset(PicClient& pic) {
  EXPECT_TRUE(pic.InitSpectrumMode());
  EXPECT_TRUE(pic.SetFrequency(0) && pic.SelectIfFilter(3) && pic.SelectChannel(0));
  bool ok = false;
  std::vector<uint8_t> levels = pic.SweepDds(20, 2000, 30, 22.3e6, 5000, 4, &ok);
  EXPECT_TRUE(ok);
  int index = 99, best = 0;
  for (int i = 0; i < 2000; ++i) {
    int scaled = levels[i] * 8 / 11;
    if (scaled > best) {
      best = scaled;
      index = i;
    }
  }
  return (index - 999) * 5000;
}

TEST_F(TuningTest, DriftCheckCorrectsTheReferenceWithinOneStep) {
  Load("reference_error = 3000 Hz\nclock_error = -450 Hz\nlow_oscillator_error = 60 Hz\n");
  ASSERT_TRUE(pic_.ReadCalibration());
  pic_.reference_correction = 0;
  const int offset = DriftOffset(pic_);
  const double correction = 0.08 * offset;
  EXPECT_NEAR(correction, 3000 + 400, 400);
  pic_.reference_correction = correction;
  EXPECT_NEAR(DriftOffset(pic_), 0, 5000);
}

}  // namespace
}  // namespace simtest
