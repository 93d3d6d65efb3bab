// Transmitters switched on and off through the control API: a change in the
// room between two measurements, whatever the scene's schedule says.

#include <vector>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

class TransmitterSwitchTest : public SimTest {
 protected:
  // The highest byte of a 1 MHz sweep around 1 GHz (IF filter 1).
  int PeakNear1GHz() {
    EXPECT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(1));
    bool ok = false;
    const std::vector<uint8_t> levels = pic_.SweepReceive(0.995e9, 1e5, 100, &ok);
    EXPECT_TRUE(ok);
    return levels.empty() ? 0 : levels[ArgMax(levels)];
  }
};

TEST_F(TransmitterSwitchTest, PutsATransmitterOnAndOffTheAirAndBackOnItsSchedule) {
  // On the air only from 1000 s of scene time: silent at first.
  Load("[transmitter later]\nfrequency = 1000 MHz\nlevel = 40 dB\nstart = 1000 s\n");
  EXPECT_LT(PeakNear1GHz(), 100);

  ASSERT_EQ(lib_.SwitchTransmitter("later", 1), 1);
  EXPECT_GT(PeakNear1GHz(), 200);

  // Back on its schedule: silent until its start, then on the air.
  ASSERT_EQ(lib_.SwitchTransmitter("later", -1), 1);
  EXPECT_LT(PeakNear1GHz(), 100);
  lib_.AdvanceTime(1000);
  EXPECT_GT(PeakNear1GHz(), 200);

  ASSERT_EQ(lib_.SwitchTransmitter("later", 0), 1);
  EXPECT_LT(PeakNear1GHz(), 100);
}

TEST_F(TransmitterSwitchTest, AnUnknownNameIsRefusedAndANewSceneClearsTheSwitches) {
  Load("[transmitter later]\nfrequency = 1000 MHz\nlevel = 40 dB\nstart = 1000 s\n");
  EXPECT_EQ(lib_.SwitchTransmitter("nobody", 1), 0);
  EXPECT_EQ(lib_.SwitchTransmitter(nullptr, 1), 0);
  ASSERT_EQ(lib_.SwitchTransmitter("later", 1), 1);
  Load("[transmitter later]\nfrequency = 1000 MHz\nlevel = 40 dB\nstart = 1000 s\n");
  EXPECT_LT(PeakNear1GHz(), 100);
}

}  // namespace
}  // namespace simtest
