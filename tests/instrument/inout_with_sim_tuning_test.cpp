// Tuning against the simulated instrument: the calibration block through the
// instrument's EEPROM, the reference calibration, the spectrum view's 10 MHz
// window in both bands and at the 5 GHz split, and the split wide sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>

#include "src/services/iniservice.h"
#include "tests/instrument/inout_with_sim_fixture.h"

namespace withsim {
namespace {

// True oscillator errors of the simulated instrument; its EEPROM holds the
// matching corrections.
const std::string kOscillatorErrors =
    "clock_error = 1500 Hz\nreference_error = -800 Hz\nlow_oscillator_error = 25 Hz\n"
    "high_oscillator_error = -40 Hz\n";

// One of the four calibration floats, stored least significant byte first.
float EepromFloat(const std::uint8_t* eeprom, int index) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | eeprom[EEPROM_CALIBRATION + 4 * index + i];
  return std::bit_cast<float>(bits);
}

using CalibrationWithSimTest = InoutWithSimTest;

TEST_F(CalibrationWithSimTest, CorrectionsFromTheEepromPutACarrierOnItsPoint) {
  const double centre = 433.92e6, carrier = centre - 2e6;
  Load(kOscillatorErrors + Carrier("c", carrier));
  Levels levels;

  // Without corrections the words land beside the carrier.
  ASSERT_TRUE(PrepareSpectrumView(io_, centre) && SweepWindow(io_, levels));
  EXPECT_GT(std::abs(ArgMax(levels) - WindowPoint(centre, carrier)), 3);

  ASSERT_TRUE(io_.ReadCalibration());
  EXPECT_EQ(io_.DdsClockCorrection, 1500);
  EXPECT_EQ(io_.ReferenceCorrection, -800);
  EXPECT_EQ(io_.LowOscillatorCorrection, 25);
  EXPECT_EQ(io_.HighOscillatorCorrection, -40);
  ASSERT_TRUE(PrepareSpectrumView(io_, centre) && SweepWindow(io_, levels));
  EXPECT_EQ(ArgMax(levels), WindowPoint(centre, carrier));
  EXPECT_NEAR(State().receive_frequency, centre, 100);
}

TEST_F(CalibrationWithSimTest, WrittenCorrectionsComeBackFromTheEepromFile) {
  io_.DdsClockCorrection = 1234.5;
  io_.ReferenceCorrection = -0.25;
  io_.LowOscillatorCorrection = 60;
  io_.HighOscillatorCorrection = -75.125;
  ASSERT_TRUE(io_.WriteCalibration());

  std::uint8_t eeprom[256] = {};
  simtest::Library().ReadEeprom(eeprom);
  EXPECT_EQ(EepromFloat(eeprom, 0), 1234.5f);
  EXPECT_EQ(EepromFloat(eeprom, 1), -0.25f);
  EXPECT_EQ(EepromFloat(eeprom, 2), 60.0f);
  EXPECT_EQ(EepromFloat(eeprom, 3), -75.125f);

  // The instrument reads its EEPROM file again, the program reads it back.
  Load("");
  io_.DdsClockCorrection = io_.ReferenceCorrection = io_.LowOscillatorCorrection = io_.HighOscillatorCorrection = 0;
  ASSERT_TRUE(io_.ReadCalibration());
  EXPECT_EQ(io_.DdsClockCorrection, 1234.5);
  EXPECT_EQ(io_.ReferenceCorrection, -0.25);
  EXPECT_EQ(io_.LowOscillatorCorrection, 60);
  EXPECT_EQ(io_.HighOscillatorCorrection, -75.125);
}

TEST_F(CalibrationWithSimTest, BlankEepromFailsAndKeepsThePreviousCorrections) {
  Load(kOscillatorErrors);
  ASSERT_TRUE(io_.ReadCalibration());
  SetFault("eeprom_blank", 1);
  EXPECT_FALSE(io_.ReadCalibration());
  EXPECT_EQ(io_.DdsClockCorrection, 1500);
  EXPECT_EQ(io_.ReferenceCorrection, -800);
  EXPECT_EQ(io_.LowOscillatorCorrection, 25);
  EXPECT_EQ(io_.HighOscillatorCorrection, -40);
}

// The reference calibration measures the first oscillator's feed-through;
// the correction it finds (in steps of 1.6 kHz) then tunes a carrier onto
// its point of the window.
class ReferenceCalibrationWithSimTest : public InoutWithSimTest, public testing::WithParamInterface<int> {
 protected:
  ReferenceCalibrationWithSimTest() { Ini = &ini_; }
  ~ReferenceCalibrationWithSimTest() override { Ini = nullptr; }

  IniService ini_{folder_.Path()};
};

TEST_P(ReferenceCalibrationWithSimTest, FindsTheReferenceError) {
  const int referenceError = GetParam();
  const double centre = 2.4e9, carrier = centre + 3.21e6;
  Load("clock_error = 700 Hz\nhigh_oscillator_error = -40 Hz\nreference_error = " +
       std::to_string(referenceError) + " Hz\n" + Carrier("c", carrier));
  ASSERT_TRUE(io_.ReadCalibration());
  io_.ReferenceCorrection = 0;

  ASSERT_TRUE(io_.CalibrateReference());
  EXPECT_DOUBLE_EQ(io_.ReferenceCorrection, referenceError);
  EXPECT_DOUBLE_EQ(ini_.GetXo400Offset(), referenceError);
  EXPECT_EQ(State().attenuator_step, 0);

  Levels levels;
  ASSERT_TRUE(PrepareSpectrumView(io_, centre) && SweepWindow(io_, levels));
  EXPECT_EQ(ArgMax(levels), WindowPoint(centre, carrier));
}

INSTANTIATE_TEST_SUITE_P(Errors, ReferenceCalibrationWithSimTest, testing::Values(16000, -8000, 0, 3200));

// The spectrum view's window after the program's link-up, on an instrument
// with oscillator errors.
struct WindowCase {
  const char* name;
  double centre;
  double carrier;
  std::uint8_t highBand;
  friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

class WindowWithSimTest : public InoutWithSimTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(WindowWithSimTest, CarrierPeaksAtItsPoint) {
  const WindowCase& c = GetParam();
  Load(kOscillatorErrors + Carrier("c", c.carrier));
  ASSERT_TRUE(PollLink(io_).linked);
  ASSERT_TRUE(PrepareSpectrumView(io_, c.centre));
  EXPECT_EQ(State().high_band, c.highBand);
  EXPECT_NEAR(State().receive_frequency, c.centre, 100);

  Levels levels;
  ASSERT_TRUE(SweepWindow(io_, levels));
  const int peak = ArgMax(levels);
  EXPECT_EQ(peak, WindowPoint(c.centre, c.carrier));
  EXPECT_GT(levels[peak], 150);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, WindowWithSimTest,
    testing::Values(WindowCase{"LowBand", 433.92e6, 433.92e6 + 1.23e6, 0},
                    WindowCase{"LowBandLowEdge", 2.4e9, 2.4e9 - 4.99e6, 0},
                    WindowCase{"LowBandHighEdge", 2.4e9, 2.4e9 + 5e6, 0},
                    // Centred just below the split: the window reaches above 5 GHz.
                    WindowCase{"BelowTheSplit", 4.998e9, 5.0015e9, 0},
                    WindowCase{"AtTheSplit", 5e9, 4.9968e9, 0},
                    WindowCase{"AboveTheSplit", 5.002e9, 4.9985e9, 1},
                    WindowCase{"HighBand", 12.3e9, 12.3e9 + 4.2e6, 1}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// The split wide sweep, one or two bytes per point.
struct SplitCase {
  const char* name;
  double start;
  std::uint16_t count;
  double carrier;
  int point;
  std::uint8_t highBandAfter;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitSweepWithSimTest : public InoutWithSimTest,
                              public testing::WithParamInterface<std::tuple<SplitCase, unsigned>> {};

TEST_P(SplitSweepWithSimTest, CarrierPeaksAtItsPoint) {
  const auto& [c, bytesPerPoint] = GetParam();
  constexpr double kStep = 1e6;
  Load(kOscillatorErrors + Carrier("c", c.carrier));
  ASSERT_TRUE(PollLink(io_).linked);
  ASSERT_TRUE(io_.InitSpectrumMode());

  Levels data(static_cast<std::size_t>(c.count) * bytesPerPoint);
  Levels levels(c.count);
  if (bytesPerPoint == 1) {
    ASSERT_TRUE(io_.Sweep(c.count, 0, data.data(), kStep, c.start));
    levels = data;
  } else {
    ASSERT_TRUE(io_.Sweep16(c.count, 8, data.data(), kStep, c.start));
    for (std::size_t i = 0; i < levels.size(); ++i) {
      ASSERT_LE(data[2 * i], data[2 * i + 1]) << i;
      levels[i] = data[2 * i + 1];
    }
  }
  EXPECT_EQ(ArgMax(levels), c.point);
  EXPECT_GT(levels[c.point], 150);
  EXPECT_EQ(State().high_band, c.highBandAfter);
  EXPECT_EQ(io_.HighBand, c.highBandAfter);
}

// From 4.9003 GHz in 1 MHz steps, 99 points lie below 5 GHz; the high part
// then starts at exactly 5 GHz, so point 99 + k receives 5 GHz + k MHz.
INSTANTIATE_TEST_SUITE_P(
    Bands, SplitSweepWithSimTest,
    testing::Combine(testing::Values(SplitCase{"LowBand", 1e9, 1000, 1.25e9, 250, 0},
                                     SplitCase{"CrossingLowPart", 4.9003e9, 200, 4.95e9, 50, 1},
                                     SplitCase{"CrossingHighPart", 4.9003e9, 200, 5.04e9, 139, 1},
                                     SplitCase{"HighBand", 9e9, 1000, 9.5e9, 500, 1}),
                     testing::Values(1u, 2u)),
    [](const testing::TestParamInfo<std::tuple<SplitCase, unsigned>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == 1 ? "OneByte" : "TwoBytes");
    });

}  // namespace
}  // namespace withsim

namespace withsim {
namespace {

class SweepPartsWithSimTest : public InoutWithSimTest, public testing::WithParamInterface<SplitCase> {};

// A two-byte sweep taken in parts of 7 points (the crossing sweep has a part
// on either side of 5 GHz) reads what the whole sweep reads: the parts tune
// with the whole sweep's words. Without floor noise the readings of steady
// carriers depend on the tuning alone.
TEST_P(SweepPartsWithSimTest, PartsReadWhatTheWholeSweepReads) {
  const SplitCase& c = GetParam();
  constexpr double kStep = 1e6;
  constexpr std::uint8_t kSetting = 8;
  constexpr int kPartPoints = 7;
  Load(kOscillatorErrors + "floor_noise = 0 dB\n" + Carrier("c", c.carrier) + Carrier("d", c.carrier + 3.3e6));
  ASSERT_TRUE(PollLink(io_).linked);
  ASSERT_TRUE(io_.ReadCalibration());
  ASSERT_TRUE(io_.InitSpectrumMode());

  Levels whole(2u * c.count), parts(2u * c.count);
  ASSERT_TRUE(io_.Sweep16(c.count, kSetting, whole.data(), kStep, c.start));
  for (int first = 0; first < c.count; first += kPartPoints) {
    const auto n = static_cast<std::uint16_t>(std::min(kPartPoints, c.count - first));
    ASSERT_TRUE(io_.Sweep16(n, kSetting, parts.data() + 2 * first, kStep, c.start, static_cast<std::uint32_t>(first)))
        << first;
  }
  EXPECT_EQ(parts, whole);
  EXPECT_EQ(State().high_band, c.highBandAfter);
}

INSTANTIATE_TEST_SUITE_P(Bands, SweepPartsWithSimTest,
                         testing::Values(SplitCase{"LowBand", 1e9, 300, 1.1e9, 100, 0},
                                         SplitCase{"Crossing", 4.9003e9, 200, 4.95e9, 50, 1},
                                         SplitCase{"HighBand", 9e9, 300, 9.1e9, 100, 1}),
                         [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace withsim
