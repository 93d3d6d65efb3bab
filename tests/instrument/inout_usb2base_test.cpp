/*
 * Checks the USB2Base wrappers against the fake library. Each WrapperCase runs one wrapper and
 * expects exactly one library call, made to the given entry point with the given first and second
 * arguments and payload bytes. The fixture tests then cover failure when the device is absent,
 * buffers refused before any call, the latching of unacknowledged I2C addresses, the
 * read-from-start sequence, and the pin sequences of the serial lines and the 10-bit serial word.
 */
#include <functional>
#include <ostream>

#include "tests/instrument/inout_fixture.h"

namespace testsupport {
namespace {

// first and second are the recorded call's numeric arguments and bytes is its payload; unused ones
// are 0 or empty.
struct WrapperCase {
  const char* name;
  std::function<bool(USB2Base&)> call;
  FakeUsbEntry entry;
  std::uint32_t first;
  std::uint32_t second;
  Bytes bytes;
  friend void PrintTo(const WrapperCase& c, std::ostream* os) { *os << c.name; }
};

class Usb2WrapperTest : public InoutTest, public ::testing::WithParamInterface<WrapperCase> {};

TEST_P(Usb2WrapperTest, HandsItsArgumentsToTheEntryPoint) {
  const WrapperCase& c = GetParam();
  EXPECT_TRUE(c.call(io));
  const auto calls = usb.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].entry, c.entry);
  EXPECT_EQ(calls[0].first, c.first);
  EXPECT_EQ(calls[0].second, c.second);
  EXPECT_EQ(calls[0].bytes, c.bytes);
}

const std::uint8_t kThreeBytes[] = {6, 0, 0};

// Pin arguments become port x 8 + bit: bit 3 of port 2 is 19, and bit 1 of port 0 is 1.
// I2CWriteByte records a count of 1 and its one byte.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, Usb2WrapperTest,
    ::testing::Values(
        WrapperCase{"Init", [](USB2Base& u) { return u.Init(); }, FakeUsbInit, 0, 0, {}},
        WrapperCase{"IsPresent", [](USB2Base& u) { return u.IsPresent(); }, FakeUsbDevicePresent, 0, 0, {}},
        WrapperCase{"PinDirection", [](USB2Base& u) { return u.SetPinDirection(2, 3, 1); }, FakeUsbSetIODir, 19,
                    1, {}},
        WrapperCase{"PortDirection", [](USB2Base& u) { return u.SetPortDirection(1, 0xF0); }, FakeUsbSetPortDir, 1,
                    0xF0, {}},
        WrapperCase{"PinState", [](USB2Base& u) { return u.SetPinState(0, 1, 1); }, FakeUsbSetIOState, 1, 1, {}},
        WrapperCase{"I2CWriteByte", [](USB2Base& u) { return u.I2CWriteByte(0x40, 7); }, FakeUsbI2CWriteByte, 0x40,
                    1, MakeBytes({7})},
        WrapperCase{"I2CWriteBytes", [](USB2Base& u) { return u.I2CWriteBytes(0x77, kThreeBytes, 3); },
                    FakeUsbI2CWriteBytes, 0x77, 3, MakeBytes({6, 0, 0})},
        WrapperCase{"ParInit", [](USB2Base& u) { return u.ParInit(8); }, FakeUsbParInit, 8, 0, {}},
        WrapperCase{"ParSetTimeout", [](USB2Base& u) { return u.ParSetTimeout(1000); }, FakeUsbParSetTimeout, 1000,
                    0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InoutTest, WrappersReportTheLibrarysFailure) {
  usb.SetPresent(false);
  EXPECT_FALSE(io.Init());
  EXPECT_FALSE(io.IsPresent());
  EXPECT_FALSE(io.ParInit(8));
  const std::uint8_t packet[] = {5};
  EXPECT_FALSE(io.ParOut(packet, 1));
}

TEST_F(InoutTest, MissingBuffersAreRefusedWithoutACall) {
  std::uint8_t byte = 0;
  EXPECT_FALSE(io.I2CReadByte(0x24, nullptr));
  EXPECT_FALSE(io.I2CWriteBytes(0x40, nullptr, 2));
  EXPECT_FALSE(io.I2CWriteBytes(0x40, &byte, 0));
  EXPECT_FALSE(io.ParIn(nullptr, 1));
  EXPECT_TRUE(usb.Calls().empty());
}

TEST_F(InoutTest, GetErrorReturnsTheLibrarysValue) {
  usb.SetError(42);
  EXPECT_EQ(io.GetError(), 42);
}

// The unacknowledged write still returns true. I2CErrorAddress holds 0x38, and TakeI2CError
// returns it shifted left, as 0x70, then 0 once taken.
TEST_F(InoutTest, UnacknowledgedI2CWriteSucceedsAndLatchesTheAddressUntilTaken) {
  usb.SetNak(0x38, true);
  EXPECT_TRUE(io.I2CWriteByte(0x38, 0xFF));
  EXPECT_EQ(io.I2CErrorAddress.load(), 0x38);
  EXPECT_EQ(io.TakeI2CError(), 0x70);
  EXPECT_EQ(io.TakeI2CError(), 0);
}

TEST_F(InoutTest, UnacknowledgedI2CTransferFailsOnceTheDeviceIsGone) {
  usb.SetNak(0x40, true);
  usb.SetPresent(false);
  std::uint8_t value = 0;
  const std::uint8_t bytes[] = {0, 1};
  EXPECT_FALSE(io.I2CWriteByte(0x40, 1));
  EXPECT_FALSE(io.I2CWriteBytes(0x40, bytes, 2));
  EXPECT_FALSE(io.I2CReadByte(0x40, &value));
  // With the device gone, the same unacknowledged transfers fail, and the latch holds 0x40 shifted
  // left, 0x80.
  EXPECT_EQ(io.TakeI2CError(), 0x80);
}

TEST_F(InoutTest, I2CReadFromStartWritesZeroThenReads) {
  usb.QueueI2CRead(0x7F);
  std::uint8_t value = 0;
  EXPECT_TRUE(io.I2CReadFromStart(0x70, &value));
  EXPECT_EQ(value, 0x7F);
  // The offset 0 is written to the device before the one-byte read.
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"i2c 70: 00", "read 70"}));
}

TEST_F(InoutTest, InitSerialLinesTogglesPort0Bit0) {
  EXPECT_TRUE(io.InitSerialLines());
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"dir 0=1", "pin 0=0", "pin 0=1", "dir 0=0"}));
}

TEST_F(InoutTest, SerialWordClocksTenBitsWhileTheChipIsSelected) {
  EXPECT_TRUE(io.WriteSerialWord(0, 3, 0xFF));
  const auto states = usb.PinStates();
  // One select, three pin changes for each of the ten bits, and one deselect.
  ASSERT_EQ(states.size(), 2u + 10u * 3u);
  // Pin 18 going low selects the chip; for each bit, pin 17 carries the data and pin 16 pulses
  // high then low.
  EXPECT_EQ(states.front(), std::make_pair(18, 0));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(states[1 + 3 * i], std::make_pair(17, 1)) << "bit " << i;
    EXPECT_EQ(states[2 + 3 * i], std::make_pair(16, 1));
    EXPECT_EQ(states[3 + 3 * i], std::make_pair(16, 0));
  }
  EXPECT_EQ(states.back(), std::make_pair(18, 1));
}

TEST_F(InoutTest, SerialWordSendsTheTenLowBitsMostSignificantFirst) {
  EXPECT_TRUE(io.WriteSerialWord(5, 0x02, 0x81));
  // Only the 10 low bits of the second and third arguments taken together are sent, so 0xFC, 0x00
  // decodes as 0x00, 0x00.
  EXPECT_TRUE(io.WriteSerialWord(2, 0xFC, 0x00));
  EXPECT_EQ(DecodeSerialWords(usb.PinStates()),
            (std::vector<SerialWord>{{5, 0x02, 0x81}, {2, 0x00, 0x00}}));
}

TEST_F(InoutTest, SerialWordForAnUnknownChipSelectsNothing) {
  EXPECT_FALSE(io.WriteSerialWord(6, 0, 1));
  EXPECT_TRUE(usb.Calls().empty());
}

TEST_F(InoutTest, SerialWordStopsAtTheFirstFailedPin) {
  // The fifth call fails; it is recorded and nothing follows it.
  usb.UnplugAfter(4);
  EXPECT_FALSE(io.WriteSerialWord(0, 0, 1));
  EXPECT_EQ(usb.Calls().size(), 5u);
}

}  // namespace
}  // namespace testsupport
