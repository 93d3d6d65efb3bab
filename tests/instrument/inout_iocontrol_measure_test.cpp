/*
 * Checks the instrument's measurements: single analog reads, the supply and temperature check with
 * its auxiliary output, and the reference calibration that stores its correction through the
 * global Ini service. Replies are queued on the fake library in the order the code reads them:
 * supply, then temperature A, then temperature B. Assertions cover the stored levels, the channel
 * and multiplexer left behind, and the exact traffic.
 */
#include <algorithm>
#include <ostream>
#include <vector>

#include "src/services/iniservice.h"
#include "tests/instrument/inout_fixture.h"
#include "tests/support/temp_folder.h"

namespace testsupport {
namespace {

// Temperature bytes: (byte * 4.2 / 255 - 0.6) * 100 degrees Celsius.
constexpr std::uint8_t kHot = 90;    // 88.2
constexpr std::uint8_t kWarm = 82;   // 75.1
constexpr std::uint8_t kCool = 60;   // 38.8

// The raw byte 51 reads as 51/255 = 0.2. Two writes to expander 0x77 set the source before the
// port selects channel 2 and reads one byte.
TEST_F(InoutTest, ReadAnalogSelectsTheSourceAndReadsChannel2) {
  usb.QueueParIn(MakeBytes({51}));
  double value = -1;
  ASSERT_TRUE(io.ReadAnalog(3, value));
  EXPECT_DOUBLE_EQ(value, 0.2);
  EXPECT_EQ(io.MuxSelection, 3);
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"i2c 77: 06 00 00", "i2c 77: 02 02 01", "par 02 02", "par 01",
                                                  "in 1"}));
}

// A byte of 255 through the temperature formula gives (4.2 − 0.6) × 100 = 360 degrees.
TEST_F(InoutTest, ReadAnalogScaledGivesDegrees) {
  usb.QueueParIn(MakeBytes({255}));
  double value = 0;
  ASSERT_TRUE(io.ReadAnalogScaled(1, value));
  EXPECT_NEAR(value, 360.0, 1e-9);
  EXPECT_EQ(io.MuxSelection, 15);
}

// With no reply queued, the read fails and the output argument is left as it was.
TEST_F(InoutTest, FailedReadLeavesTheValue) {
  double value = 7;
  EXPECT_FALSE(io.ReadAnalog(3, value));  // no reply queued
  EXPECT_EQ(value, 7);
}

struct SupplyCase {
  const char* name;
  std::uint8_t supply;
  bool ok;
  friend void PrintTo(const SupplyCase& c, std::ostream* os) { *os << c.name; }
};

class CheckSupplyTest : public InoutTest, public ::testing::WithParamInterface<SupplyCase> {};

// 135 is the lowest passing supply byte. The byte is stored even when the check fails.
TEST_P(CheckSupplyTest, PassesFrom135On) {
  usb.QueueParIn(MakeBytes({GetParam().supply, kWarm, kCool}));
  EXPECT_EQ(io.CheckSupply(), GetParam().ok);
  EXPECT_EQ(io.SupplyLevel.load(), GetParam().supply);
}

INSTANTIATE_TEST_SUITE_P(Supply, CheckSupplyTest,
                         ::testing::Values(SupplyCase{"Low134", 134, false}, SupplyCase{"Good135", 135, true},
                                           SupplyCase{"Full", 255, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The check reads through channel 3, which is its first packet, then reselects the caller's
// channel 5 as its last, leaving the multiplexer at 14.
TEST_F(InoutTest, CheckSupplyReadsBothTemperaturesAndRestoresTheChannel) {
  ASSERT_TRUE(io.SelectChannel(5));
  usb.Reset();
  usb.QueueParIn(MakeBytes({200, kWarm, kCool}));
  ASSERT_TRUE(io.CheckSupply());
  EXPECT_NEAR(io.TemperatureA.load(), (kWarm * 4.2 / 255 - 0.6) * 100, 1e-9);
  EXPECT_NEAR(io.TemperatureB.load(), (kCool * 4.2 / 255 - 0.6) * 100, 1e-9);
  EXPECT_EQ(io.MuxSelection, 14);
  EXPECT_EQ(io.AnalogChannel, 5);
  const auto packets = usb.ParOutPackets();
  EXPECT_EQ(packets.front(), MakeBytes({2, 3}));
  EXPECT_EQ(packets.back(), MakeBytes({2, 5}));
}

// Bit 0x04 of the third byte of the last write to 0x77 carries the output. 88.2 degrees turns it
// on, 75.1 keeps it on and 38.8 turns it off.
TEST_F(InoutTest, AuxiliaryOutputFollowsThePowerModuleWithHysteresis) {
  usb.QueueParIn(MakeBytes({200, kHot, kCool}));
  ASSERT_TRUE(io.CheckSupply());
  EXPECT_TRUE(io.AuxOutput);
  EXPECT_EQ(usb.I2CWritesTo(0x77).back()[2] & 0x04, 0x04);

  usb.QueueParIn(MakeBytes({200, kWarm, kCool}));
  ASSERT_TRUE(io.CheckSupply());
  EXPECT_TRUE(io.AuxOutput);

  usb.QueueParIn(MakeBytes({200, kCool, kCool}));
  ASSERT_TRUE(io.CheckSupply());
  EXPECT_FALSE(io.AuxOutput);
  EXPECT_EQ(usb.I2CWritesTo(0x77).back()[2] & 0x04, 0);
}

// A settling pause that ends early ends the check there: the temperature
// after it is neither read nor stored, the channel selected before is
// selected again, and the multiplexer is left where a finished check leaves
// it, so the next write to its expander carries what it carries after a
// finished check. Pauses that run their course give the plain check.
TEST_F(InoutTest, CheckSupplyEndsAtASettlingPauseThatEndsEarly) {
  constexpr double kUnread = -1000;
  std::vector<Bytes> nextExpanderWrites;
  for (int wholePauses = 0; wholePauses <= 2; ++wholePauses) {
    SCOPED_TRACE(wholePauses);
    ASSERT_TRUE(io.SelectChannel(5));
    io.TemperatureA.store(kUnread);
    io.TemperatureB.store(kUnread);
    usb.Reset();
    usb.QueueParIn(MakeBytes({200, kWarm, kCool}));
    std::vector<unsigned> pauses;
    // A pause returning false has ended early. The lambda lets the first wholePauses pauses run,
    // then ends the next one.
    const IOControl::SupplyCheck result = io.CheckSupply([&](unsigned milliseconds) {
      pauses.push_back(milliseconds);
      return static_cast<int>(pauses.size()) <= wholePauses;
    });
    EXPECT_EQ(result, wholePauses == 2 ? IOControl::SupplyCheck::Good : IOControl::SupplyCheck::Interrupted);
    // One 100 ms pause comes before each temperature, so at most two are asked for, and the check
    // stops at the first one cut short.
    EXPECT_EQ(pauses, std::vector<unsigned>(static_cast<std::size_t>(std::min(wholePauses + 1, 2)), 100u));
    EXPECT_EQ(io.SupplyLevel.load(), 200);
    EXPECT_EQ(io.TemperatureA.load() == kUnread, wholePauses < 1);
    EXPECT_EQ(io.TemperatureB.load() == kUnread, wholePauses < 2);
    EXPECT_EQ(io.AnalogChannel, 5);
    EXPECT_EQ(usb.ParOutPackets().back(), MakeBytes({2, 5}));
    EXPECT_EQ(io.MuxSelection, 14);
    // SetDemodulatorPath writes expander 0x77, so its last write shows the multiplexer bits the
    // check left behind for comparison with the finished case.
    ASSERT_TRUE(io.SetDemodulatorPath(false));
    nextExpanderWrites.push_back(usb.I2CWritesTo(0x77).back());
  }
  EXPECT_EQ(nextExpanderWrites[0], nextExpanderWrites[2]);
  EXPECT_EQ(nextExpanderWrites[1], nextExpanderWrites[2]);
}

TEST_F(InoutTest, CheckSupplyFailsWhenAReadFails) {
  // The supply byte is stored before the missing temperature makes the check fail.
  usb.QueueParIn(MakeBytes({200, kWarm}));  // the second temperature never comes
  EXPECT_FALSE(io.CheckSupply());
  EXPECT_EQ(io.SupplyLevel.load(), 200);
}

// The global Ini points at an IniService in a temporary folder during each test and is cleared in
// the destructor body, before that member is destroyed. folder is declared before ini so that its
// path exists when ini is built.
class CalibrateReferenceTest : public InoutTest {
 protected:
  CalibrateReferenceTest() {
    Ini = &ini;
  }
  ~CalibrateReferenceTest() override { Ini = nullptr; }

  TempFolder folder;
  IniService ini{folder.Path()};
};

// The peak centres on point 240 of 500 and gives +16000, while a peak at 260 in the next test
// gives −16000. The correction is saved both on the object and in the ini.
TEST_F(CalibrateReferenceTest, CentredPeakGivesTheDeviation) {
  Bytes levels(500, 40);
  for (int i = 238; i <= 242; ++i) levels[i] = 200;
  usb.QueueParIn(levels);
  ASSERT_TRUE(io.CalibrateReference());
  EXPECT_NEAR(io.ReferenceCorrection, 16000, 1e-6);
  EXPECT_NEAR(ini.GetXo400Offset(), 16000, 1e-6);

  const auto packets = usb.ParOutPackets();
  // the sweep: 500 points of 20 kHz from 22.3 MHz, setting bytes 10 and 4
  EXPECT_EQ(packets.back(), MakeBytes({20, 0x04, 0x75, 0xC2, 0x8F, 0x01, 0x06, 0x24, 0x01, 0xF4, 10, 4}));
  // The attenuator at 0x20 gets 0xE0 for the sweep and 0xFF afterwards; 0x22 is written 3 once.
  const auto attenuator = usb.I2CWritesTo(0x20);
  EXPECT_EQ(attenuator, (std::vector<Bytes>{MakeBytes({0xE0}), MakeBytes({0xFF})}));
  EXPECT_EQ(usb.I2CWritesTo(0x22), std::vector<Bytes>{MakeBytes({3})});
}

TEST_F(CalibrateReferenceTest, PeakAboveTheCentreGivesANegativeCorrection) {
  Bytes levels(500, 0);
  levels[260] = 128;
  usb.QueueParIn(levels);
  ASSERT_TRUE(io.CalibrateReference());
  EXPECT_NEAR(io.ReferenceCorrection, -16000, 1e-6);
}

// A flat trace has no peak, so calibration fails and resets an earlier correction to 0 rather than
// keeping 500.
TEST_F(CalibrateReferenceTest, NoClearPeakFailsAndLeavesTheIniAlone) {
  io.ReferenceCorrection = 500;
  usb.QueueParIn(Bytes(500, 127));
  EXPECT_FALSE(io.CalibrateReference());
  EXPECT_EQ(io.ReferenceCorrection, 0);
  EXPECT_EQ(ini.GetXo400Offset(), 0);
}

}  // namespace
}  // namespace testsupport

namespace testsupport {
namespace {

// The ini folder does not exist, so storing the correction fails and calibration reports failure.
// The attenuator is still written 0xFF last.
TEST_F(InoutTest, CalibrationThatCannotBeKeptInTheIniFails) {
  TempFolder folder;
  IniService unwritable(folder.Path() + "missing/");
  Ini = &unwritable;
  Bytes levels(500, 0);
  levels[250] = 200;
  usb.QueueParIn(levels);
  EXPECT_FALSE(io.CalibrateReference());
  Ini = nullptr;
  EXPECT_EQ(usb.I2CWritesTo(0x20).back(), MakeBytes({0xFF}));  // the attenuator is still reset
}

}  // namespace
}  // namespace testsupport
