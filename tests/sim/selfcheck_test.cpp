// The readings the hardware self-check judges: supply currents under its
// switch settings, temperatures, the IF filter curves and the VLF
// oscillator against the tolerance mask. The default instrument passes all.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

// Each test starts from the default scene in spectrum mode.
class SelfCheckTest : public SimTest {
 protected:
  void SetUp() override {
    Load("");
    ASSERT_TRUE(pic_.InitSpectrumMode());
  }

  // ReadAnalog(selection): the 0x77 selection code, then channel 2.
  int ReadMux(int selection) {
    // Maps the selection to the code sent to 0x77; selection 10 sends 16, 13 sends 40. Selections
    // run from 0 to 15.
    static const int kCodes[16] = {0, 0, 1, 2, 3, 4, 4, 6, 7, 8, 16, 24, 32, 40, 48, 56};
    // Both writes must succeed before channel 2 is read.
    EXPECT_TRUE(pic_.I2cWrite(0x77, {6, 0, 0}) &&
                pic_.I2cWrite(0x77, {2, static_cast<uint8_t>(kCodes[selection]), 1}));
    return ReadAnalog(2);
  }

};

// A supply reading, its selection and the exclusive band it must fall in, with the set-up run just
// before.
struct CurrentRow {
  const char* title;
  int selection;
  double low, high;  // mA, both exclusive
  std::function<bool(PicClient&)> setup;
};

// Rows run in order and their set-ups add up: the 25 and 100 MHz rows rely on the commands 19 and
// 17 sent in the 5 MHz row.
TEST_F(SelfCheckTest, SupplyCurrentsLieInsideTheirBands) {
  auto none = [](PicClient&) { return true; };
  const CurrentRow rows[] = {
      {"Amp-5000", 1, 26.25, 43.75, none},
      {"VCO-5000", 2, 157.5, 262.5, none},
      {"Main VCO Ch-1", 3, 387.75, 646.25, [](PicClient& p) { return p.SetHighBand(false); }},
      {"Main VCO Ch-2", 3, 508.5, 847.5, [](PicClient& p) { return p.SetHighBand(true); }},
      {"Pwr Splitter", 4, 61.5, 102.5, [](PicClient& p) { return p.SetHighBand(false); }},
      {"IF 5000 Switch", 7, 28.5, 47.5, none},
      {"XO 400", 9, 34, 102, none},
      {"DDS 400 at 5 MHz", 10, 120, 200,
       [](PicClient& p) { return p.Send({19}) && p.Send({17, 1, 0, 4, 0}) && p.SetPll(5e6); }},
      {"DDS 400 at 25 MHz", 10, 99, 165, [](PicClient& p) { return p.SetPll(25e6); }},
      {"DDS 400 at 100 MHz", 10, 67.5, 112.5, [](PicClient& p) { return p.SetPll(100e6); }},
      {"IF Tuner Aud", 11, 43.5, 72.5, none},
      {"IF Tuner Wob", 12, 43.5, 72.5, none},
      {"Sound Modul", 6, 6.05, 17.05, none},
      {"Demod Modul", 8, 15, 25, none},
      {"VLF on", 5, 47.25, 78.75, [](PicClient& p) { return p.I2cWrite(0x26, {127}); }},
      {"VLF off", 5, 5.5, 16.5, [](PicClient& p) { return p.I2cWrite(0x26, {255}); }},
      {"Frontend 15", 13, 10, 20, [](PicClient& p) { return p.SetControlBits(15); }},
      {"Frontend 13", 13, 59.25, 98.75, [](PicClient& p) { return p.SetControlBits(13); }},
      {"Frontend 14", 13, 85.5, 142.5, [](PicClient& p) { return p.SetControlBits(14); }},
  };
  for (const CurrentRow& row : rows) {
    SCOPED_TRACE(row.title);
    ASSERT_TRUE(row.setup(pic_));
    // The byte scales to 0..1000 mA: a byte of 9 gives 35.3 mA, inside the Amp-5000 band.
    const double milliamps = ReadMux(row.selection) / 255.0 * 1000.0;
    EXPECT_GT(milliamps, row.low);
    EXPECT_LT(milliamps, row.high);
  }
}

TEST_F(SelfCheckTest, TemperaturesReadAsTheSceneSetsThem) {
  Load("temperature_a = 45\ntemperature_b = 30\n");
  // A byte of 55 gives (0.906 - 0.6) * 100, about 30.6 °C.
  auto celsius = [](int byte) { return (byte * 4.2 / 255 - 0.6) * 100; };
  // Selection 14 reads temperature_b and 15 reads temperature_a.
  EXPECT_NEAR(celsius(ReadMux(14)), 30, 1.0);
  EXPECT_NEAR(celsius(ReadMux(15)), 45, 1.0);
}

// The mask: y = 199 - v must stay out of both polygons.
bool MaskHit(int x, int v) {
  // A level above 199 always hits. Outside the centre, lower 170 and upper 100 keep v between 30
  // and 98; from x 95 to 105, lower 70 needs v of at least 130, and upper -1 sets no cap. At x 60
  // the upper line is 49.5, so v must stay below 149.5.
  const int y = 199 - v;
  if (y < 0) return true;
  double lower = 170;
  if (x > 75 && x < 95) lower = 170 - (x - 75) * 5.0;
  else if (x >= 95 && x <= 105) lower = 70;
  else if (x > 105 && x < 125) lower = 70 + (x - 105) * 5.0;
  double upper = 100;
  if (x > 50 && x < 70) upper = 100 - (x - 50) * 101.0 / 20;
  else if (x >= 70 && x <= 130) upper = -1;
  else if (x > 130 && x < 150) upper = -1 + (x - 130) * 101.0 / 20;
  return y >= lower || y <= upper;
}

// Levels are scaled with integer division before the check: raw 143 at 8/11 becomes 104. The first
// 200 points are read.
int MaskHits(const std::vector<uint8_t>& raw, int numerator, int denominator) {
  int hits = 0;
  for (int x = 0; x < 200; ++x) hits += MaskHit(x, raw[x] * numerator / denominator);
  return hits;
}

TEST_F(SelfCheckTest, IfFilterCurvesStayOutOfTheMask) {
  struct FilterCase {
    int code;
    double start, step;
    int numerator, denominator;
  };
  // Each start plus 100 steps lands on 10.7 MHz, for example 5.7 MHz + 100 × 50 kHz, so the peak
  // must sit at point 100 of the 200.
  const FilterCase cases[] = {{1, 5.7e6, 50000, 8, 11},
                              {2, 9.95e6, 7500, 8, 11},
                              {3, 10.1e6, 6000, 8, 11},
                              {4, 10.5e6, 2000, 10, 11}};
  for (const FilterCase& c : cases) {
    ASSERT_TRUE(pic_.SelectIfFilter(c.code));
    for (int path = 0; path < 2; ++path) {
      SCOPED_TRACE("filter " + std::to_string(c.code) + " path " + std::to_string(path));
      // Path 0 sweeps DDS 2 and path 1 sweeps DDS 3, each on its own channel.
      ASSERT_TRUE(pic_.SelectChannel(path));
      bool ok = false;
      std::vector<uint8_t> curve = pic_.SweepDds(12, 200, 30, c.start, c.step, 2 + path, &ok);
      ASSERT_TRUE(ok);
      EXPECT_EQ(MaskHits(curve, c.numerator, c.denominator), 0);
      EXPECT_EQ(ArgMax(curve), 100);
    }
    // All six DDS are reset and three retuned so the next filter starts from the same state.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(pic_.ResetDds(i));
    ASSERT_TRUE(pic_.SetDds(1, 19.848e6) && pic_.SetDds(4, 27.3e6) && pic_.SetDds(5, 27.3e6));
  }
}

TEST_F(SelfCheckTest, VlfOscillatorLineStaysOutOfTheMask) {
  // VLF on, as in the current rows, then filter 2 and channel 0; the DDS 4 sweep is checked
  // unscaled.
  ASSERT_TRUE(pic_.I2cWrite(0x26, {127}) && pic_.SelectIfFilter(2) && pic_.SelectChannel(0));
  bool ok = false;
  std::vector<uint8_t> curve = pic_.SweepDds(12, 200, 30, 24.55e6, 7500, 4, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(MaskHits(curve, 1, 1), 0);
}

// Fourteen addresses must answer a read and four must take a write.
TEST_F(SelfCheckTest, ProbeAndEveryModuleChipAnswer) {
  uint8_t value = 0;
  for (uint8_t address : {0x21, 0x22, 0x23, 0x20, 0x26, 0x24, 0x2D, 0x2C, 0x38, 0x39, 0x3A,
                          0x3B, 0x3C, 0x3D})
    EXPECT_TRUE(pic_.I2cRead(address, &value)) << int(address);
  EXPECT_TRUE(pic_.I2cWrite(0x77, {2, 0, 0}));
  EXPECT_TRUE(pic_.I2cWrite(0x40, {0, 0}));
  EXPECT_TRUE(pic_.I2cWrite(0x74, {6, 0, 0}));
  EXPECT_TRUE(pic_.I2cWrite(0x70, {1, 0x3F}));
}

}  // namespace
}  // namespace simtest
