// The default scene through the fast-detect scan's stages: each stage's
// sweep, spread onto 50 kHz bins, smoothed against its background, yields a
// candidate at every steady transmitter and none elsewhere.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

constexpr int kBins = 300000;

// Moving average with the ends repeated (the program's float smoothing).
std::vector<float> Smooth(const std::vector<float>& in, int half) {
  const int n = static_cast<int>(in.size());
  auto at = [&](int i) { return in[std::clamp(i, 0, n - 1)]; };
  std::vector<float> out(n);
  double sum = 0;
  for (int j = -half; j <= half; ++j) sum += at(j);
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>(sum / (2 * half + 1));
    sum += at(i + half + 1) - at(i - half);
  }
  return out;
}

// Middles of the runs where the smoothed row exceeds its background + 10.
std::vector<double> Candidates(const std::vector<float>& row, int signal_half, int background_half) {
  std::vector<float> signal = Smooth(row, signal_half);
  std::vector<float> background = Smooth(signal, background_half);
  std::vector<double> found;
  int start = -1;
  for (int b = 0; b < kBins; ++b) {
    bool above = signal[b] > background[b] + 10;
    if (above && start < 0) start = b;
    if (!above && start >= 0) {
      found.push_back((start + b) / 2 * 50e3);
      start = -1;
    }
  }
  return found;
}

struct Stage {
  int filter;
  double step;
  int points_per_segment, segments;
  int spread;  // bins per point
  int signal_half, background_half;
  double tolerance;
};

class FastDetectTest : public SimTest {
 protected:
  void SetUp() override {
    lib_.Reset();
    lib_.SetInstant(1);
    ASSERT_EQ(lib_.SetEepromFile(folder_.File("eeprom.bin").c_str()), 1);
    lib_.AdvanceTime(30);     // every handset on the air
    lib_.SetProbePosition(1);  // the hidden bug at full strength
    ASSERT_TRUE(pic_.InitSpectrumMode());
  }

  std::vector<double> Scan(const Stage& s) {
    EXPECT_TRUE(pic_.SetFrequency(0) && pic_.SelectIfFilter(s.filter));
    std::vector<float> row(kBins, 0);
    for (int n = 0; n < s.segments; ++n) {
      bool ok = false;
      const double start = n * s.points_per_segment * s.step;
      std::vector<uint8_t> levels = pic_.SweepReceive(start, s.step, s.points_per_segment, &ok);
      EXPECT_TRUE(ok);
      for (int i = 0; i < s.points_per_segment; ++i) {
        for (int j = 0; j < s.spread; ++j) {
          int bin = static_cast<int>(start / 50e3) + i * s.spread + j - s.spread / 2;
          row[std::clamp(bin, 0, kBins - 1)] = levels[i];
        }
      }
    }
    return Candidates(row, s.signal_half, s.background_half);
  }
};

TEST_F(FastDetectTest, EveryStageFindsTheSteadyTransmittersAndNothingElse) {
  const double steady[] = {98.5e6, 433.92e6, 867.84e6, 1200e6, 1400e6, 2420e6, 5800e6};
  const double others[] = {0, 897.4e6, 1747.8e6, 1950e6, 1888.704e6};
  const Stage stages[] = {
      {0, 5e6, 3000, 1, 100, 40, 200, 6e6},       // 10 MHz filter
      {1, 500e3, 3000, 10, 10, 20, 80, 1e6},      // 2 MHz filter
      {2, 50e3, 10000, 30, 1, 8, 30, 150e3},      // 250 kHz filter
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.filter);
    std::vector<double> found = Scan(stage);
    for (double f : steady) {
      bool hit = false;
      for (double c : found) hit |= std::fabs(c - f) <= stage.tolerance;
      EXPECT_TRUE(hit) << "no candidate at " << f;
    }
    for (double c : found) {
      // The last bins of the grid get no level (the last point's spread
      // ends short of 15 GHz); the evaluation itself marks their edge.
      bool known = c > 14.98e9;
      for (double f : steady) known |= std::fabs(c - f) <= stage.tolerance * 2;
      for (double f : others) known |= std::fabs(c - f) <= stage.tolerance * 2;
      EXPECT_TRUE(known) << "false candidate at " << c;
    }
  }
}

}  // namespace
}  // namespace simtest
