/*
 * Checks the probe outputs: the LED bar spread over four chips at 0x38 to 0x3B, and the
 * four-character display fed through 0x3C (characters) and 0x3D (control). The output flag probeOk
 * reports whether every chip acknowledged, separately from the return value. The return turns
 * false only when the instrument itself is absent. Display cases run under a fixed locale so the
 * expected decimal separator is known.
 */
#include <ostream>

#include "tests/instrument/inout_fixture.h"
#include "tests/support/scoped_locale.h"

namespace testsupport {
namespace {

// bytes holds the expected value for each of the four bar chips, in address order.
struct BarCase {
  const char* name;
  unsigned n;
  Bytes bytes;  // to 0x38, 0x39, 0x3A, 0x3B
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class ShowBarTest : public InoutTest, public ::testing::WithParamInterface<BarCase> {};

// There are eight LEDs per chip, each lit by a 0 bit, filled from the lowest bit up. For example,
// 9 clears all of 0x38 and bit 0 of 0x39, giving 0xFE. 31 leaves only bit 7 of 0x3B set, giving
// 0x80. 33 is above the 32 LEDs and lights none.
TEST_P(ShowBarTest, LightsTheLowestLedsActiveLow) {
  bool probeOk = false;
  ASSERT_TRUE(io.ShowBar(GetParam().n, probeOk));
  EXPECT_TRUE(probeOk);
  const auto writes = usb.I2CWrites();
  ASSERT_EQ(writes.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(writes[i].address, 0x38 + i);
    EXPECT_EQ(writes[i].bytes, MakeBytes({GetParam().bytes[i]}));
  }
}

INSTANTIATE_TEST_SUITE_P(Bar, ShowBarTest,
                         ::testing::Values(BarCase{"Nine", 9, MakeBytes({0x00, 0xFE, 0xFF, 0xFF})},
                                           BarCase{"None", 0, MakeBytes({0xFF, 0xFF, 0xFF, 0xFF})},
                                           BarCase{"All", 32, MakeBytes({0x00, 0x00, 0x00, 0x00})},
                                           BarCase{"Above32IsNone", 33, MakeBytes({0xFF, 0xFF, 0xFF, 0xFF})},
                                           BarCase{"ThirtyOne", 31, MakeBytes({0x00, 0x00, 0x00, 0x80})}),
                         [](const auto& info) { return std::string(info.param.name); });

// A NAK from 0x39 is reported through probeOk, not the return value, and nothing is written to
// 0x3A or 0x3B. The bar also clears the I2C error latch, so TakeI2CError finds nothing.
TEST_F(InoutTest, BarStopsAtTheFirstChipThatDoesNotAnswer) {
  usb.SetNak(0x39, true);
  bool probeOk = true;
  EXPECT_TRUE(io.ShowBar(9, probeOk));
  EXPECT_FALSE(probeOk);
  EXPECT_EQ(usb.I2CWrites().size(), 2u);
  EXPECT_EQ(io.TakeI2CError(), 0);  // the bar consumed its latch
}

// With the device absent, the first write fails, so both the return and probeOk are false.
TEST_F(InoutTest, BarFailsWhenTheInstrumentIsGone) {
  usb.SetPresent(false);
  bool probeOk = true;
  EXPECT_FALSE(io.ShowBar(9, probeOk));
  EXPECT_FALSE(probeOk);
  EXPECT_EQ(usb.I2CWrites().size(), 1u);
}

// The characters written to the display's data chip.
std::string DisplayedText(const FakeUsb& usb) {
  std::string text;
  // Each write to 0x3C carries one character in its first byte.
  for (const auto& write : usb.I2CWritesTo(0x3C)) text += static_cast<char>(write.at(0));
  return text;
}

struct ValueCase {
  const char* name;
  double value;
  const char* text;
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class ShowValueTest : public InoutTest, public ::testing::WithParamInterface<ValueCase> {};

// The locale is fixed so the expected text can use a dot as the separator.
TEST_P(ShowValueTest, ShowsFourCharacters) {
  ScopedLocale locale(Separator::Dot);
  bool probeOk = false;
  ASSERT_TRUE(io.ShowValue(GetParam().value, probeOk));
  EXPECT_TRUE(probeOk);
  EXPECT_EQ(DisplayedText(usb), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Display, ShowValueTest,
                         ::testing::Values(ValueCase{"OneAndAHalf", 1.5, "1.50"}, ValueCase{"Twelve", 12, "+err"},
                                           ValueCase{"Ten", 10, "+err"}, ValueCase{"Negative", -0.1, "-err"},
                                           ValueCase{"NegativeZero", -0.0, "0.00"},
                                           ValueCase{"Zero", 0, "0.00"}, ValueCase{"Nearly10", 9.999, "10.0"},
                                           ValueCase{"HalfACentRoundsUp", 0.125, "0.13"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InoutTest, ShowValueUsesTheLocalesSeparator) {
  ScopedLocale locale(Separator::Comma);
  bool probeOk = false;
  ASSERT_TRUE(io.ShowValue(2.25, probeOk));
  EXPECT_EQ(DisplayedText(usb), "2,25");
}

// With DisplayControl 0xF0, position 0 writes 0xF3 and position 3 writes 0xF0 to 0x3D, so the low
// two bits hold 3 minus the position. Each of these is followed by the same value with 0x04 added.
TEST_F(InoutTest, DisplayCharacterSelectsThePositionAndStrobesTheWrite) {
  io.DisplayControl = 0xF0;
  bool probeOk = false;
  ASSERT_TRUE(io.WriteDisplayChar(0, 'A', probeOk));
  ASSERT_TRUE(io.WriteDisplayChar(3, 'B', probeOk));
  EXPECT_TRUE(probeOk);
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"i2c 3C: 41", "i2c 3D: F3", "i2c 3D: F7", "i2c 3C: 42",
                                                  "i2c 3D: F0", "i2c 3D: F4"}));
}

// Position 4 is out of range, so nothing is written, yet the call returns true and sets probeOk to
// true.
TEST_F(InoutTest, DisplayCharacterOutsideThePositionsWritesNothing) {
  bool probeOk = false;
  EXPECT_TRUE(io.WriteDisplayChar(4, 'A', probeOk));
  EXPECT_TRUE(probeOk);
  EXPECT_TRUE(usb.Calls().empty());
}

// 0x08 is cleared and then restored, while the other bits of DisplayControl are kept.
TEST_F(InoutTest, StrobeDisplayPulsesBit3) {
  io.DisplayControl = 0x0F;
  bool probeOk = false;
  ASSERT_TRUE(io.StrobeDisplay(probeOk));
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"i2c 3D: 07", "i2c 3D: 0F"}));
}

// After the first character's write is NAKed, no further write follows, and the return stays true.
TEST_F(InoutTest, AbsentProbeStopsTheDisplayAfterTheFirstWrite) {
  usb.SetNak(0x3C, true);
  usb.SetNak(0x3D, true);
  bool probeOk = true;
  EXPECT_TRUE(io.ShowValue(1.5, probeOk));
  EXPECT_FALSE(probeOk);
  EXPECT_EQ(usb.I2CWrites().size(), 1u);

  usb.Reset();
  usb.SetNak(0x3D, true);
  // A strobe on its own also stops after its first NAKed write to 0x3D.
  EXPECT_TRUE(io.StrobeDisplay(probeOk));
  EXPECT_FALSE(probeOk);
  EXPECT_EQ(usb.I2CWrites().size(), 1u);
}

}  // namespace
}  // namespace testsupport
