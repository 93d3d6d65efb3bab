// Against a library that lacks UsbParIn, UsbI2CReadByte and UsbSetIOState:
// the wrappers of the missing entry points fail without calling anything,
// the others keep working.
#include "tests/instrument/inout_fixture.h"

namespace testsupport {
namespace {

TEST_F(InoutTest, PresentEntryPointsStillWork) {
  EXPECT_TRUE(io.Init());
  EXPECT_TRUE(io.IsPresent());
  EXPECT_TRUE(io.SetAttenuator(0));
  EXPECT_TRUE(io.SelectChannel(2));
  EXPECT_EQ(usb.Calls().size(), 4u);
}

TEST_F(InoutTest, ReplyWithoutUsbParInFails) {
  std::uint16_t word = 0;
  EXPECT_FALSE(io.ReadWord(&word));
  EXPECT_EQ(Trace(usb), std::vector<std::string>{"par 05"});
  std::uint8_t byte = 0;
  EXPECT_FALSE(io.ReadEepromByte(17, &byte));
  EXPECT_FALSE(io.ReadCalibration());
  EXPECT_FALSE(io.CheckSupply());
}

TEST_F(InoutTest, I2CReadWithoutItsEntryPointFailsWithoutLatching) {
  std::uint8_t value = 0;
  EXPECT_FALSE(io.I2CReadByte(0x24, &value));
  EXPECT_EQ(io.TakeI2CError(), 0);
  EXPECT_TRUE(usb.Calls().empty());
}

TEST_F(InoutTest, PinStatesWithoutTheirEntryPointFail) {
  EXPECT_FALSE(io.WriteSerialWord(0, 3, 0xFF));
  EXPECT_TRUE(usb.Calls().empty());
  EXPECT_FALSE(io.InitSerialLines());
  EXPECT_EQ(Trace(usb), std::vector<std::string>{"dir 0=1"});
  EXPECT_FALSE(ApplyFilterPreset(io, 0, 0));
}

}  // namespace
}  // namespace testsupport
