/*
 * Checks the exact I2C writes that IOControl's module setters make on the fake USB device, and
 * what each setter returns. It then checks the shadow fields that the band and demodulator setters
 * keep, and the audio register writes and volume ramps. Each parameterised case runs one lambda
 * against the fixture's io and compares the whole recorded write list, so an extra, missing or
 * reordered write fails the case. The fixed tests read HighBand, ControlBits and AudioVolumeBits
 * straight from io, and the expected writes are built from those fields.
 */
#include <functional>
#include <ostream>

#include "tests/instrument/inout_fixture.h"

namespace testsupport {
namespace {

// One parameterised case: the lambda to run, the complete ordered list of I2C writes it must
// produce, and its expected return. PrintTo and the name generator both use name, so it also
// becomes the test's suffix.
struct I2CCase {
  const char* name;
  std::function<bool(IOControl&)> call;
  std::vector<I2CWrite> writes;
  bool ok;
  friend void PrintTo(const I2CCase& c, std::ostream* os) { *os << c.name; }
};

class ModuleWriteTest : public InoutTest, public ::testing::WithParamInterface<I2CCase> {};

TEST_P(ModuleWriteTest, WritesTheModuleBytes) {
  const I2CCase& c = GetParam();
  // Because writes is compared whole, a refused case must return false and also leave no write at
  // all.
  EXPECT_EQ(c.call(io), c.ok);
  EXPECT_EQ(usb.I2CWrites(), c.writes);
}

// ok defaults to true, so only the refused cases pass false.
I2CCase Case(const char* name, std::function<bool(IOControl&)> call, std::vector<I2CWrite> writes,
             bool ok = true) {
  return {name, std::move(call), std::move(writes), ok};
}

// Worked examples from the table. SetAttenuator(5) writes 0xFA = 255 - 5, but 40 writes 0xE0 = 255
// - 31. WriteControlExpander(0x0103) sends the low byte 0x03 before 0x01. WritePotRegister adds
// 0x80 to its first byte for the second register. SetIfFilterSwitch's second argument picks 0x22
// for 0 and 0x23 for 1. Every 0x77 write is preceded by {6, 0, 0}, and its last byte follows the
// flags: (true, false, false) gives 1, (false, true, true) gives 0x06. SetHighBand(1) from
// ControlBits 0x88 writes 0x88 | 0x61 = 0xE9, keeping bit 7 and the input bit 0x08.
INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleWriteTest,
    ::testing::Values(
        Case("Attenuator0", [](IOControl& c) { return c.SetAttenuator(0); }, {{0x20, MakeBytes({0xFF})}}),
        Case("Attenuator40", [](IOControl& c) { return c.SetAttenuator(40); }, {{0x20, MakeBytes({0xE0})}}),
        Case("Attenuator5", [](IOControl& c) { return c.SetAttenuator(5); }, {{0x20, MakeBytes({0xFA})}}),
        Case("InitFrontEnd", [](IOControl& c) { return c.InitFrontEnd(); }, {{0x70, MakeBytes({3, 0x80})}}),
        Case("FrontEndScreens",
             [](IOControl& c) { return c.SetFrontEnd(true, true, true, false, false, true, true); },
             {{0x70, MakeBytes({1, 0x58})}}),
        Case("FrontEndAllOff",
             [](IOControl& c) { return c.SetFrontEnd(false, false, false, false, false, false, false); },
             {{0x70, MakeBytes({1, 0x3F})}}),
        Case("FrontEndNarrowMode",
             [](IOControl& c) { return c.SetFrontEnd(true, true, true, true, false, false, true); },
             {{0x70, MakeBytes({1, 0x70})}}),
        Case("Expander16", [](IOControl& c) { return c.InitExpander16(0x74) && c.WriteControlExpander(0x0103); },
             {{0x74, MakeBytes({6, 0, 0})}, {0x74, MakeBytes({2, 0x03, 0x01})}}),
        Case("InitControlExpander", [](IOControl& c) { return c.InitControlExpander(); },
             {{0x74, MakeBytes({6, 0, 0})}}),
        Case("PotRegisters", [](IOControl& c) { return c.WritePotRegister(0x2C, false, 7) && c.WritePotRegister(0x2C, true, 9); },
             {{0x2C, MakeBytes({0x00, 7})}, {0x2C, MakeBytes({0x80, 9})}}),
        Case("FilterSwitchCode1Is9", [](IOControl& c) { return c.SetIfFilterSwitch(1, 0); },
             {{0x22, MakeBytes({9})}}),
        Case("FilterSwitchAudioPath", [](IOControl& c) { return c.SetIfFilterSwitch(3, 1); },
             {{0x23, MakeBytes({3})}}),
        Case("SelectIfFilter1", [](IOControl& c) { return c.SelectIfFilter(1); },
             {{0x22, MakeBytes({9})}, {0x23, MakeBytes({9})}, {0x2D, MakeBytes({0x00, 0})},
              {0x2D, MakeBytes({0x80, 80})}}),
        Case("SelectIfFilter4", [](IOControl& c) { return c.SelectIfFilter(4); },
             {{0x22, MakeBytes({4})}, {0x23, MakeBytes({4})}, {0x2D, MakeBytes({0x00, 205})},
              {0x2D, MakeBytes({0x80, 180})}}),
        Case("SelectIfFilter5Refused", [](IOControl& c) { return c.SelectIfFilter(5); }, {}, false),
        Case("Preset2", [](IOControl& c) { return c.SetDemodulatorPreset(2); },
             {{0x2D, MakeBytes({0x00, 56})}, {0x2D, MakeBytes({0x80, 180})}}),
        Case("Preset0", [](IOControl& c) { return c.SetDemodulatorPreset(0); },
             {{0x2D, MakeBytes({0x00, 0})}, {0x2D, MakeBytes({0x80, 10})}}),
        Case("VlfSwitchOn", [](IOControl& c) { return c.SetSwitch26(true); }, {{0x26, MakeBytes({127})}}),
        Case("VlfSwitchOff", [](IOControl& c) { return c.SetSwitch26(false); }, {{0x26, MakeBytes({255})}}),
        Case("Demodulator", [](IOControl& c) { return c.SetDemodulator(10, false, true, true); },
             {{0x77, MakeBytes({6, 0, 0})}, {0x77, MakeBytes({2, 16, 0x06})}}),
        Case("DemodulatorSelection5And6Share4",
             [](IOControl& c) { return c.SetDemodulator(5, true, false, false) && c.SetDemodulator(6, true, false, false); },
             {{0x77, MakeBytes({6, 0, 0})}, {0x77, MakeBytes({2, 4, 1})}, {0x77, MakeBytes({6, 0, 0})},
              {0x77, MakeBytes({2, 4, 1})}}),
        Case("DemodulatorSelection15", [](IOControl& c) { return c.SetDemodulator(15, true, false, false); },
             {{0x77, MakeBytes({6, 0, 0})}, {0x77, MakeBytes({2, 56, 1})}}),
        Case("DemodulatorSelection0Refused", [](IOControl& c) { return c.SetDemodulator(0, true, false, false); },
             {}, false),
        Case("DemodulatorSelection16Refused",
             [](IOControl& c) { return c.SetDemodulator(16, true, false, false); }, {}, false),
        Case("DemodulatorPathSecond", [](IOControl& c) { return c.SetDemodulatorPath(true); },
             {{0x77, MakeBytes({6, 0, 0})}, {0x77, MakeBytes({2, 0, 0x02})}}),
        Case("AuxFlag", [](IOControl& c) { return c.SetAuxFlag(true); },
             {{0x77, MakeBytes({6, 0, 0})}, {0x77, MakeBytes({2, 0, 0x05})}}),
        Case("ControlBits", [](IOControl& c) { return c.SetControlBits(0xFF) && c.SelectInput2(); },
             {{0x21, MakeBytes({0xFF})}, {0x21, MakeBytes({0xFB})}}),
        Case("Inputs", [](IOControl& c) { return c.SelectInput1() && c.SelectInput3(); },
             {{0x21, MakeBytes({0x08})}, {0x21, MakeBytes({0x10})}}),
        Case("HighBandKeepsBit7AndInput",
             [](IOControl& c) { return c.SetControlBits(0x88) && c.SetHighBand(1, false); },
             {{0x21, MakeBytes({0x88})}, {0x21, MakeBytes({0xE9})}}),
        Case("SameBandWritesNothing", [](IOControl& c) { return c.SetHighBand(0, false); }, {}),
        Case("ForcedBandWrites", [](IOControl& c) { return c.SetHighBand(0, true); }, {{0x21, MakeBytes({0x02})}}),
        Case("BandForFiveGigahertzStaysLow", [](IOControl& c) { return c.SelectBandFor(5e9); }, {}),
        Case("BandAboveFiveGigahertz", [](IOControl& c) { return c.SelectBandFor(5.001e9) && c.SelectBandFor(6e9); },
             {{0x21, MakeBytes({0x61})}})),
    [](const auto& info) { return std::string(info.param.name); });

// Going back to 1e9 replaces the band bits 0x61 with 0x02 rather than adding to them, so
// ControlBits ends at exactly 0x02.
TEST_F(InoutTest, BandSwitchKeepsItsShadows) {
  ASSERT_TRUE(io.SelectBandFor(7e9));
  EXPECT_EQ(io.HighBand, 1);
  EXPECT_EQ(io.ControlBits, 0x61);
  ASSERT_TRUE(io.SelectBandFor(1e9));
  EXPECT_EQ(io.HighBand, 0);
  EXPECT_EQ(io.ControlBits, 0x02);
}

// Each call sets the two path shadows to opposite values, whichever way they stood before.
TEST_F(InoutTest, DemodulatorPathsStayOpposite) {
  ASSERT_TRUE(io.SetDemodulatorPath(true));
  EXPECT_FALSE(io.DemodulatorPathA);
  EXPECT_TRUE(io.DemodulatorPathB);
  ASSERT_TRUE(io.SetDemodulatorPath(false));
  EXPECT_TRUE(io.DemodulatorPathA);
  EXPECT_FALSE(io.DemodulatorPathB);
}

// These are the values later writes are built from. With HighBand 0, a non-forced SetHighBand(0)
// writes nothing. SupplyLevel is atomic and starts at 255, which the missing-library test shows
// survives a failed supply check.
TEST_F(InoutTest, ConstructionGivesTheDocumentedStartValues) {
  EXPECT_EQ(io.HighBand, 0);
  EXPECT_TRUE(io.DemodulatorPathA);
  EXPECT_FALSE(io.DemodulatorPathB);
  EXPECT_FALSE(io.AuxOutput);
  EXPECT_EQ(io.MuxSelection, 1);
  EXPECT_EQ(io.ControlBits, 0);
  EXPECT_EQ(io.SupplyLevel.load(), 255);
  EXPECT_EQ(io.DisplayData, 0);
  EXPECT_EQ(io.DisplayControl, 0);
  EXPECT_EQ(io.DdsClockCorrection, 0);
  EXPECT_EQ(io.ReferenceCorrection, 0);
  EXPECT_EQ(io.AnalogChannel, 0);
  EXPECT_EQ(io.DeviceIndex, 0);
}

// Each SetSerialLine call writes the direction entry for pin 1 before the pin value, giving two
// trace entries per call.
TEST_F(InoutTest, SerialLineIsPort0Bit1) {
  ASSERT_TRUE(io.SetSerialLine(true));
  ASSERT_TRUE(io.SetSerialLine(false));
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"dir 1=1", "pin 1=1", "dir 1=1", "pin 1=0"}));
}

TEST_F(InoutTest, AudioSettings) {
  // SetVolume(255) writes 255 / 4 = 63 to both register 0 and register 2 of the chip at 0x40.
  ASSERT_TRUE(io.SetVolume(255));
  ASSERT_TRUE(io.SetAudioRegister5(0));
  ASSERT_TRUE(io.SetAudioRegister6(0));
  ASSERT_TRUE(io.SetAudioRegister5(255));
  EXPECT_EQ(usb.I2CWritesTo(0x40), (std::vector<Bytes>{MakeBytes({0, 63}), MakeBytes({2, 63}), MakeBytes({5, 4}),
                                                     MakeBytes({6, 8}), MakeBytes({5, 31})}));
}

// The top two bits 0xC0 of the shadow survive, and the rest becomes 8 / 4 = 2, giving 0xC2.
TEST_F(InoutTest, VolumeKeepsTheTopBitsOfItsShadow) {
  io.AudioVolumeBits = 0xC5;
  ASSERT_TRUE(io.SetVolume(8));
  EXPECT_EQ(io.AudioVolumeBits, 0xC2);
}

// Starting from 0xFF shows that InitAudio clears the whole shadow, not just some bits.
TEST_F(InoutTest, InitAudioWritesItsRegistersInOrder) {
  io.AudioVolumeBits = 0xFF;
  ASSERT_TRUE(io.InitAudio());
  EXPECT_EQ(io.AudioVolumeBits, 0);
  EXPECT_EQ(usb.I2CWritesTo(0x40), (std::vector<Bytes>{MakeBytes({0, 0}), MakeBytes({7, 0}), MakeBytes({2, 63}),
                                                     MakeBytes({5, 16}), MakeBytes({6, 16})}));
}

TEST_F(InoutTest, VolumeRampsStepByTwoAndEndOnTheTarget) {
  ASSERT_TRUE(io.RampVolumeUp(13));
  std::vector<int> up;
  // Only the register 0 writes are kept, because each ramp step also writes register 2.
  for (const auto& write : usb.I2CWritesTo(0x40)) {
    if (write[0] == 0) up.push_back(write[1]);
  }
  // volumes 0, 2, ..., 12, then 13, each divided by 4
  EXPECT_EQ(up, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));

  // Clears the recorded calls so the second ramp's writes are checked alone.
  usb.Reset();
  ASSERT_TRUE(io.RampVolumeDown(9));
  std::vector<int> down;
  for (const auto& write : usb.I2CWritesTo(0x40)) {
    if (write[0] == 0) down.push_back(write[1]);
  }
  // volumes 9, 7, 5, 3, 1, then 0
  EXPECT_EQ(down, (std::vector<int>{2, 1, 1, 0, 0, 0}));
}

// Steps 0, 2, ..., 254 are 128 volumes, plus the final 255, and each writes two registers: 2 × 129
// = 258 writes. The last is register 2 at 255 / 4 = 63.
TEST_F(InoutTest, VolumeRampCoversTheFullRange) {
  ASSERT_TRUE(io.RampVolumeUp(255));
  EXPECT_EQ(usb.I2CWritesTo(0x40).back(), MakeBytes({2, 63}));
  EXPECT_EQ(usb.I2CWritesTo(0x40).size(), 2u * (128 + 1));
}

}  // namespace
}  // namespace testsupport
