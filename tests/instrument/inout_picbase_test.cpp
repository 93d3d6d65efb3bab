/*
 * Checks how PicBase turns calls into parallel-port packets, using the fake USB library of
 * InoutTest. Each PacketCase queues a reply for UsbParIn, runs one call on io, then compares its
 * result, every UsbParOut packet in order, and the byte count of every UsbParIn request with the
 * expected lists. Rows named Refused expect false and no traffic. The fixture tests that follow
 * trace single behaviours through the same fake: word byte order, the remembered channel, the
 * sweep end frequency and clock correction, sound and filter block layouts, the EEPROM calibration
 * round trip and its rejection, the memory test and the stopwatch.
 */
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/core/clock.h"
#include "tests/instrument/inout_fixture.h"

namespace testsupport {
namespace {

// A sound buffer shaped like SoundBufferBase for the block transfers.
struct Sound {
  // Samples points into storage, which is built first because it is declared first; a copy of a
  // Sound would still point at the source's vector, so each test uses its Sound in place.
  explicit Sound(std::uint32_t count) : Count(count), storage(count), Samples(storage.data()) {}
  std::uint32_t Count;
  std::vector<std::uint16_t> storage;
  std::uint16_t* Samples;
};

// The same with the samples held in a vector.
struct VectorSound {
  // Holds Samples as a vector instead of a raw pointer, so the sound transfers are also exercised
  // with a container indexed the same way.
  explicit VectorSound(std::uint32_t count) : Count(count), Samples(count) {}
  std::uint32_t Count;
  std::vector<std::uint16_t> Samples;
};

// One row of the command table; call runs the command under test, and its bool is compared with
// ok.
struct PacketCase {
  const char* name;
  std::function<bool(PicBase&)> call;
  Bytes reply;                  // queued for UsbParIn
  std::vector<Bytes> packets;   // expected UsbParOut packets
  std::vector<std::uint32_t> reads;  // expected UsbParIn byte counts
  bool ok;
  // Lets gtest name a failing row by its name instead of dumping its bytes.
  friend void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }
};

class PicPacketTest : public InoutTest, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(PicPacketTest, SendsThePacketsAndReadsTheReply) {
  const PacketCase& c = GetParam();
  // The reply is queued before the call so any UsbParIn the call issues is served from it; the
  // timeout row queues nothing.
  usb.QueueParIn(c.reply);
  EXPECT_EQ(c.call(io), c.ok);
  // Checked for refused rows too, where an empty list shows the refusal happened before anything
  // was sent.
  EXPECT_EQ(usb.ParOutPackets(), c.packets);
  std::vector<std::uint32_t> reads;
  // Only calls to the UsbParIn entry are collected, and the first value of each recorded call is
  // its requested byte count.
  for (const auto& call : usb.Calls(FakeUsbParIn)) reads.push_back(call.first);
  EXPECT_EQ(reads, c.reads);
}

// Shared destination for every read in the table; 4096 bytes covers the largest reply here, the
// 1000 levels of SweepWide1000Points.
std::uint8_t Buffer[4096];
// Receives the end frequency of the sweep rows, which the table does not check.
double End = 0;

// ok defaults to true, so only the refused rows and the timeout row pass it.
PacketCase Case(const char* name, std::function<bool(PicBase&)> call, Bytes reply, std::vector<Bytes> packets,
                std::vector<std::uint32_t> reads, bool ok = true) {
  return {name, std::move(call), std::move(reply), std::move(packets), std::move(reads), ok};
}

// The words follow from the frequencies: on the 80 MHz clock, 22.3 MHz x 2^28 / 80 MHz truncates
// to 0x475C28F, sent as 04 75 C2 8F, and the 10 kHz step truncates to 0x8312 in three bytes.
// Dds27MHz splits 0x575C28F into its low 14 bits 0x028F and the bits above, 0x15D7, each sent with
// 0x4000 added, as 42 8F and 55 D7. The PLL words are frequency x 2^32 / 400 MHz: 19531250 Hz
// gives 0x0C800000, and a 200 MHz reference doubles it to 0x19000000.
INSTANTIATE_TEST_SUITE_P(
    Commands, PicPacketTest,
    ::testing::Values(
        Case("SelectChannel6", [](PicBase& p) { return p.SelectChannel(6); }, {}, {MakeBytes({2, 6})}, {}),
        Case("SelectChannel7Refused", [](PicBase& p) { return p.SelectChannel(7); }, {}, {}, {}, false),
        Case("ReadByte", [](PicBase& p) { return p.ReadByte(Buffer); }, MakeBytes({9}), {MakeBytes({1})}, {1}),
        Case("ReadBytes", [](PicBase& p) { return p.ReadBytes(3, Buffer); }, MakeBytes({1, 2, 3}),
             {MakeBytes({4, 3})}, {3}),
        Case("ReadBytesZeroRefused", [](PicBase& p) { return p.ReadBytes(0, Buffer); }, {}, {}, {}, false),
        Case("ReadBytesNoBufferRefused", [](PicBase& p) { return p.ReadBytes(2, nullptr); }, {}, {}, {}, false),
        Case("WriteDdsWord", [](PicBase& p) { return p.WriteDdsWord(0x40, 0x12, 3); }, {},
             {MakeBytes({11, 0x40, 0x12, 3})}, {}),
        Case("DdsZeroHz", [](PicBase& p) { return p.SetDdsFrequency(2, 80e6, 0); }, {},
             {MakeBytes({11, 0x20, 0, 2}), MakeBytes({11, 0x40, 0, 2}), MakeBytes({11, 0x40, 0, 2})}, {}),
        Case("Dds27MHz", [](PicBase& p) { return p.SetDdsFrequency(5, 80e6, 27.3e6); }, {},
             {MakeBytes({11, 0x20, 0, 5}), MakeBytes({11, 0x42, 0x8F, 5}), MakeBytes({11, 0x55, 0xD7, 5})}, {}),
        Case("DdsAtClockRefused", [](PicBase& p) { return p.SetDdsFrequency(1, 80e6, 80e6); }, {}, {}, {}, false),
        Case("DdsNegativeRefused", [](PicBase& p) { return p.SetDdsFrequency(1, 80e6, -1); }, {}, {}, {}, false),
        Case("ResetDds", [](PicBase& p) { return p.ResetDds(4); }, {}, {MakeBytes({11, 0x00, 0xC0, 4})}, {}),
        Case("ResetAllDds", [](PicBase& p) { return p.ResetAllDds(); }, {},
             {MakeBytes({11, 0, 0xC0, 0}), MakeBytes({11, 0, 0xC0, 1}), MakeBytes({11, 0, 0xC0, 2}),
              MakeBytes({11, 0, 0xC0, 3}), MakeBytes({11, 0, 0xC0, 4}), MakeBytes({11, 0, 0xC0, 5})},
             {}),
        Case("PllFrequency", [](PicBase& p) { return p.SetPllFrequency(19531250); }, {},
             {MakeBytes({18, 4, 0x0C, 0x80, 0x00, 0x00})}, {}),
        Case("PllFrequencyRef", [](PicBase& p) { return p.SetPllFrequencyRef(19531250, 200e6); }, {},
             {MakeBytes({18, 4, 0x19, 0x00, 0x00, 0x00})}, {}),
        Case("PllNegativeRefused", [](PicBase& p) { return p.SetPllFrequency(-5); }, {}, {}, {}, false),
        Case("Frequency32", [](PicBase& p) { return p.SetFrequency32(39062500); }, {},
             {MakeBytes({24, 0x19, 0x00, 0x00, 0x00})}, {}),
        Case("Initialize", [](PicBase& p) { return p.Initialize(); }, {},
             {MakeBytes({19}), MakeBytes({17, 1, 0, 4, 0})}, {}),
        Case("Command18", [](PicBase& p) { return p.SendCommand18(1, 2, 3, 4, 5); }, {},
             {MakeBytes({18, 1, 2, 3, 4, 5})}, {}),
        Case("SweepCountOne", [](PicBase& p) { return p.Sweep(1, 7, 22.3e6, 1e4, 80e6, 9, End, Buffer); },
             MakeBytes({200}), {MakeBytes({12, 0x04, 0x75, 0xC2, 0x8F, 0x00, 0x83, 0x12, 1, 7, 9})}, {1}),
        Case("SweepCountZeroRefused", [](PicBase& p) { return p.Sweep(0, 7, 22.3e6, 1e4, 80e6, 9, End, Buffer); },
             {}, {}, {}, false),
        Case("SweepNoBufferRefused",
             [](PicBase& p) { return p.Sweep(10, 7, 22.3e6, 1e4, 80e6, 9, End, nullptr); }, {}, {}, {}, false),
        Case("SweepWideCountOne",
             [](PicBase& p) { return p.SweepWide(1, 4, 22.3e6, 1e4, 80e6, 5, End, Buffer); }, MakeBytes({1}),
             {MakeBytes({20, 0x04, 0x75, 0xC2, 0x8F, 0x00, 0x83, 0x12, 0, 1, 4, 5})}, {1}),
        Case("SweepWide16CountOne",
             [](PicBase& p) { return p.SweepWide16(1, 8, 22.3e6, 1e4, 80e6, 4, End, Buffer); },
             MakeBytes({1, 2}), {MakeBytes({30, 0x04, 0x75, 0xC2, 0x8F, 0x00, 0x83, 0x12, 0, 1, 8, 4})}, {2}),
        Case("SweepWide16LowSettingRefused",
             [](PicBase& p) { return p.SweepWide16(1, 3, 22.3e6, 1e4, 80e6, 4, End, Buffer); }, {}, {}, {}, false),
        Case("SweepWide1000Points",
             [](PicBase& p) { return p.SweepWide(1000, 4, 22.3e6, 1e4, 80e6, 4, End, Buffer); }, Bytes(1000, 7),
             {MakeBytes({20, 0x04, 0x75, 0xC2, 0x8F, 0x00, 0x83, 0x12, 0x03, 0xE8, 4, 4})}, {1000}),
        Case("SweepPllCountOne", [](PicBase& p) { return p.SweepPll(1, 6, 19531250, 39062.5, Buffer); },
             MakeBytes({1}), {MakeBytes({23, 0x0C, 0x80, 0, 0, 0x00, 0x06, 0x66, 0x66, 0, 1, 6})}, {1}),
        Case("SweepPll16CountOne", [](PicBase& p) { return p.SweepPll16(1, 8, 19531250, 39062.5, Buffer); },
             MakeBytes({1, 2}), {MakeBytes({29, 0x0C, 0x80, 0, 0, 0x00, 0x06, 0x66, 0x66, 0, 1, 8})}, {2}),
        Case("SweepPll16LowSettingRefused",
             [](PicBase& p) { return p.SweepPll16(1, 3, 19531250, 39062.5, Buffer); }, {}, {}, {}, false),
        Case("SweepPllNegativeRefused", [](PicBase& p) { return p.SweepPll(1, 6, -1, 39062.5, Buffer); }, {}, {},
             {}, false),
        Case("ReadEepromByte", [](PicBase& p) { return p.ReadEepromByte(17, Buffer); }, MakeBytes({5}),
             {MakeBytes({32, 17})}, {1}),
        Case("WriteEepromByte", [](PicBase& p) { return p.WriteEepromByte(18, 99); }, {}, {MakeBytes({33, 18, 99})},
             {}),
        Case("ReadWord138", [](PicBase& p) {
               // Like every command from 128 up in this table, ReadWord138 is preceded by a lone
               // 128 packet, as the expected packet lists show.
               std::uint16_t v = 0;
               // The single two-byte read (reads {2}) of 1, 2 must come back as 0x0102, high byte
               // first.
               return p.ReadWord138(&v) && v == 0x0102;
             },
             MakeBytes({1, 2}), {MakeBytes({128}), MakeBytes({138})}, {2}),
        Case("ReadVersion", [](PicBase& p) {
               // ReadVersion asks for its two bytes in separate one-byte reads (reads {1, 1}) yet
               // combines them the same way, 3 and 5 into 0x0305.
               std::uint16_t v = 0;
               return p.ReadVersion(&v) && v == 0x0305;
             },
             MakeBytes({3, 5}), {MakeBytes({128}), MakeBytes({130})}, {1, 1}),
        Case("SetValue142", [](PicBase& p) { return p.SetValue142(0, 24, 0); }, MakeBytes({0xEE}),
             {MakeBytes({128}), MakeBytes({142, 0, 24, 0})}, {1}),
        Case("SetValue143", [](PicBase& p) { return p.SetValue143(0, 4, 134, 2); }, MakeBytes({0}),
             {MakeBytes({128}), MakeBytes({143, 0, 4, 134, 2})}, {1}),
        Case("ReadBlocks", [](PicBase& p) { return p.ReadBlocks(Buffer, 1, 2, 3); }, Bytes(512, 1),
             {MakeBytes({128}), MakeBytes({132, 1, 2, 3})}, {512}),
        Case("ReadAD0Blocks", [](PicBase& p) { return p.ReadAD0Blocks(Buffer, 0, 1, 2); }, Bytes(256, 1),
             {MakeBytes({128}), MakeBytes({136, 0, 1, 2})}, {256}),
        Case("ReadAD1Blocks", [](PicBase& p) { return p.ReadAD1Blocks(Buffer, 0, 1, 2); }, Bytes(256, 1),
             {MakeBytes({128}), MakeBytes({137, 0, 1, 2})}, {256}),
        Case("ZeroBlocksRefused", [](PicBase& p) { return p.ReadBlocks(Buffer, 0, 0, 0); }, {}, {}, {}, false),
        Case("SoundWithoutBuffer", [](PicBase& p) { return p.StoreSound<Sound>(nullptr, 0, 0); }, {}, {}, {}),
        Case("ReplyTimeOut", [](PicBase& p) { return p.ReadEepromByte(17, Buffer); }, {}, {MakeBytes({32, 17})},
             {1}, false)),
    [](const auto& info) { return std::string(info.param.name); });

// ReadWord sends the single command byte 5 and takes the first reply byte as the high one: 0x12,
// 0x34 become 0x1234.
TEST_F(InoutTest, ReadWordIsBigEndian) {
  usb.QueueParIn(MakeBytes({0x12, 0x34}));
  std::uint16_t value = 0;
  EXPECT_TRUE(io.ReadWord(&value));
  EXPECT_EQ(value, 0x1234);
  EXPECT_EQ(usb.ParOutPackets(), std::vector<Bytes>{MakeBytes({5})});
}

TEST_F(InoutTest, SelectChannelRemembersTheChannel) {
  EXPECT_TRUE(io.SelectChannel(4));
  EXPECT_EQ(io.AnalogChannel, 4);
  EXPECT_FALSE(io.SelectChannel(7));
  // A refused channel leaves AnalogChannel at the last accepted one.
  EXPECT_EQ(io.AnalogChannel, 4);
}

TEST_F(InoutTest, SweepReturnsItsLevelsAndTheFrequencyOneStepPastTheEnd) {
  // One level byte per sweep point.
  usb.QueueParIn(MakeBytes({10, 20, 30}));
  std::uint8_t levels[3] = {};
  double end = 0;
  ASSERT_TRUE(io.Sweep(3, 0, 22.3e6, 1e4, 80e6, 4, end, levels));
  EXPECT_EQ(Bytes(levels, levels + 3), MakeBytes({10, 20, 30}));
  // Hz per step of the 28-bit word on the 80 MHz clock.
  const double unit = 80e6 / 268435456.0;
  // end is the word one step past the last point, start + 3 x 0x8312, converted back; because both
  // words are truncated, it falls slightly below 22.3 MHz + 3 x 10 kHz.
  EXPECT_DOUBLE_EQ(end, (3.0 * 0x8312 + 0x475C28F) * unit);
}

TEST_F(InoutTest, DdsClockCorrectionChangesTheSweepWords) {
  io.DdsClockCorrection = 80e6;  // doubles the unit, halves the words
  usb.QueueParIn(MakeBytes({0}));
  double end = 0;
  ASSERT_TRUE(io.Sweep(1, 0, 20e6, 2e4, 80e6, 0, end, Buffer));
  const Bytes packet = usb.ParOutPackets().at(0);
  // Bytes 1 to 7 are the four-byte start word and the three-byte step word; at a plain 80 MHz they
  // would be 0x4000000 and 0x10624, and halved they are 0x2000000 and 0x8312.
  EXPECT_EQ(Bytes(packet.begin() + 1, packet.begin() + 8), MakeBytes({0x02, 0x00, 0x00, 0x00, 0x00, 0x83, 0x12}));
}

TEST_F(InoutTest, StoreSoundOf3072SamplesSends24BlocksInMemoryOrder) {
  // 3072 samples are 6144 bytes, which is 24 blocks of 256 bytes, the 24 in the command packet.
  Sound sound(3072);
  // Each sample is different, so its position and byte order can be read back from the packet.
  for (std::uint32_t i = 0; i < sound.Count; ++i) sound.Samples[i] = static_cast<std::uint16_t>(0x8000 + i);
  ASSERT_TRUE(io.StoreSound(&sound, 0, 2));
  const auto packets = usb.ParOutPackets();
  // The 128 prefix, command 131, then one packet carrying all the sample bytes.
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0], MakeBytes({128}));
  EXPECT_EQ(packets[1], MakeBytes({131, 0, 24, 2}));
  ASSERT_EQ(packets[2].size(), 6144u);
  EXPECT_EQ(packets[2][0], 0x00);  // low byte first
  EXPECT_EQ(packets[2][1], 0x80);
  // The second sample, 0x8001, follows directly, so samples go out in memory order.
  EXPECT_EQ(packets[2][2], 0x01);
  EXPECT_EQ(packets[2][3], 0x80);
}

TEST_F(InoutTest, ReadSoundFillsTheSamplesFromTheReply) {
  VectorSound sound(256);
  // 256 samples need 512 reply bytes, two blocks: the 2 between the arguments 1 and 3 in the
  // command.
  Bytes reply(512);
  for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i);
  usb.QueueParIn(reply);
  ASSERT_TRUE(io.ReadSoundAD1(&sound, 1, 3));
  // Packet 0 is the 128 prefix.
  EXPECT_EQ(usb.ParOutPackets().at(1), MakeBytes({137, 1, 2, 3}));
  // Byte 0 is the low byte: bytes 0 and 1 give 0x0100, and bytes 510 and 511 give 0xFFFE.
  EXPECT_EQ(sound.Samples[0], 0x0100);
  EXPECT_EQ(sound.Samples[255], 0xFFFE);
}

TEST_F(InoutTest, SoundOfMoreThan255BlocksIsRefused) {
  // 256 x 128 samples make 256 blocks, one more than the 255 this test's name allows, so
  // StoreSound refuses before any call.
  Sound sound(256 * 128);
  EXPECT_FALSE(io.StoreSound(&sound, 0, 0));
  EXPECT_TRUE(usb.Calls().empty());
}

TEST_F(InoutTest, FilterSlotsCarryBytes0To17) {
  FilterRecord record{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
  // Fills the record with 1, 2, 3 and so on, byte by byte, so the packet shows exactly which bytes
  // a slot carries.
  for (unsigned i = 0; i < sizeof record; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_TRUE(io.StoreFilterSlot(2, record));
  Bytes expected = MakeBytes({13, 2});
  // Only the first 18 bytes follow the command 13 and the slot number.
  for (int i = 1; i <= 18; ++i) expected.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(usb.ParOutPackets().at(0), expected);

  // Reading a slot sends 14 and the slot, then takes 18 reply bytes.
  usb.QueueParIn(Bytes(18, 0xAA));
  ASSERT_TRUE(io.ReadFilterSlot(3, record));
  EXPECT_EQ(usb.ParOutPackets().at(1), MakeBytes({14, 3}));
  for (unsigned i = 0; i < 18; ++i) EXPECT_EQ(bytes[i], 0xAA) << i;
  // Any bytes past the 18th keep their fill pattern, so ReadFilterSlot overwrites only the first
  // 18.
  for (unsigned i = 18; i < sizeof record; ++i) EXPECT_EQ(bytes[i], i + 1) << i;
}

TEST_F(InoutTest, CalibrationRoundTripsThroughTheEeprom) {
  // Four distinct values, including a fraction and a negative number, so each four-byte slot can
  // be told apart.
  io.DdsClockCorrection = 12.5;
  io.ReferenceCorrection = -16000;
  io.LowOscillatorCorrection = 0.25;
  io.HighOscillatorCorrection = 3;
  ASSERT_TRUE(io.WriteCalibration());
  const auto packets = usb.ParOutPackets();
  // Sixteen single-byte EEPROM writes (command 33, addresses 30 to 45), one per stored byte.
  ASSERT_EQ(packets.size(), 16u);
  Bytes stored;
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(packets[i].size(), 3u);
    EXPECT_EQ(packets[i][0], 33);
    EXPECT_EQ(packets[i][1], 30 + i);
    stored.push_back(packets[i][2]);
  }
  // 12.5f little-endian: 00 00 48 41
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 4), MakeBytes({0x00, 0x00, 0x48, 0x41}));

  // A fresh object shows that the values come from the queued bytes and not from io.
  IOControl other(0);
  usb.QueueParIn(stored);
  ASSERT_TRUE(other.ReadCalibration());
  EXPECT_DOUBLE_EQ(other.DdsClockCorrection, 12.5);
  EXPECT_DOUBLE_EQ(other.ReferenceCorrection, -16000);
  EXPECT_DOUBLE_EQ(other.LowOscillatorCorrection, 0.25);
  EXPECT_DOUBLE_EQ(other.HighOscillatorCorrection, 3);
}

// A 16-byte EEPROM image that ReadCalibration must reject.
struct BadCalibration {
  const char* name;
  Bytes eeprom;
  friend void PrintTo(const BadCalibration& c, std::ostream* os) { *os << c.name; }
};

class BadCalibrationTest : public InoutTest, public ::testing::WithParamInterface<BadCalibration> {};

TEST_P(BadCalibrationTest, LeavesTheCorrectionsAndFails) {
  io.DdsClockCorrection = 1;
  io.ReferenceCorrection = 2;
  io.LowOscillatorCorrection = 3;
  io.HighOscillatorCorrection = 4;
  usb.QueueParIn(GetParam().eeprom);
  // A rejected image must leave all four corrections as they were, so none may be assigned before
  // the whole image has been read and checked.
  EXPECT_FALSE(io.ReadCalibration());
  EXPECT_EQ(io.DdsClockCorrection, 1);
  EXPECT_EQ(io.ReferenceCorrection, 2);
  EXPECT_EQ(io.LowOscillatorCorrection, 3);
  EXPECT_EQ(io.HighOscillatorCorrection, 4);
}

// A zeroed 16-byte image whose bytes 4 to 7 are replaced, which spoils only the second stored
// value.
Bytes WithSecondValue(Bytes second) {
  Bytes eeprom(16, 0);
  std::copy(second.begin(), second.end(), eeprom.begin() + 4);
  return eeprom;
}

// Blank is erased EEPROM, all 0xFF; ReadFailsAtByte5 queues only 5 bytes, so the read fails
// partway through.
INSTANTIATE_TEST_SUITE_P(
    Eeprom, BadCalibrationTest,
    ::testing::Values(BadCalibration{"Blank", Bytes(16, 0xFF)},
                      BadCalibration{"TwoMegahertz", WithSecondValue(MakeBytes({0x00, 0x24, 0xF4, 0x49}))},
                      BadCalibration{"Infinite", WithSecondValue(MakeBytes({0x00, 0x00, 0x80, 0x7F}))},
                      BadCalibration{"ReadFailsAtByte5", Bytes(5, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InoutTest, MemoryTestCountsTheBytesThatDiffer) {
  // 32768 zero bytes answer the read-back, so every written byte that is not zero counts as an
  // error.
  usb.QueueParIn(Bytes(32768, 0));
  // Starts at 99 to show that MemoryTest overwrites it.
  std::uint32_t errors = 99;
  ASSERT_TRUE(io.MemoryTest(2, 0, errors));
  const auto packets = usb.ParOutPackets();
  ASSERT_EQ(packets.size(), 5u);
  // 128 blocks (32768 bytes) are written with 131 and read back with 132, each command after its
  // 128 prefix: prefix, command, data, prefix, command.
  EXPECT_EQ(packets[1], MakeBytes({131, 0, 128, 2}));
  EXPECT_EQ(packets[4], MakeBytes({132, 0, 128, 2}));
  ASSERT_EQ(packets[2].size(), 32768u);
  std::uint32_t nonZero = 0;
  for (auto b : packets[2]) nonZero += b != 0;
  EXPECT_EQ(errors, nonZero);
  // More than 30000 differing bytes shows that the written pattern is mostly nonzero.
  EXPECT_GT(errors, 30000u);
}

TEST_F(InoutTest, MemoryTestModesUseTheirCommands) {
  std::uint32_t errors = 0;
  usb.QueueParIn(Bytes(32768, 0));
  ASSERT_TRUE(io.MemoryTest(1, 1, errors));
  usb.QueueParIn(Bytes(32768, 0));
  ASSERT_TRUE(io.MemoryTest(1, 2, errors));
  const auto packets = usb.ParOutPackets();
  ASSERT_EQ(packets.size(), 10u);
  // Mode 1 writes with 139 and reads with 136, and mode 2 writes with 140 and reads with 137; each
  // run still sends five packets.
  EXPECT_EQ(packets[1], MakeBytes({139, 0, 128, 1}));
  EXPECT_EQ(packets[4], MakeBytes({136, 0, 128, 1}));
  EXPECT_EQ(packets[6], MakeBytes({140, 0, 128, 1}));
  EXPECT_EQ(packets[9], MakeBytes({137, 0, 128, 1}));
}

TEST_F(InoutTest, MemoryTestOfAnUnknownModeSucceedsWithoutTransfer) {
  std::uint32_t errors = 5;
  // Mode 3 matches no command: it reports success, zeroes errors and sends nothing.
  EXPECT_TRUE(io.MemoryTest(0, 3, errors));
  EXPECT_EQ(errors, 0u);
  EXPECT_TRUE(usb.Calls().empty());
}

TEST_F(InoutTest, MemoryTestFailsOnAFailedTransfer) {
  std::uint32_t errors = 0;
  EXPECT_FALSE(io.MemoryTest(0, 0, errors));  // nothing queued: the read times out
}

TEST_F(InoutTest, StopwatchMeasuresFromTheLastStart) {
  io.StartTimer();
  // A 20 ms sleep is checked against 15 ms to leave room for timer resolution.
  platform::Sleep(20);
  const double elapsed = io.ElapsedSeconds();
  EXPECT_GE(elapsed, 0.015);
  EXPECT_GT(io.StopCount.load(), io.StartCount.load());
  io.StartTimer();
  // A loose bound, which fails only if the restart kept more than 10 s of the old measurement.
  EXPECT_LT(io.ElapsedSeconds(), elapsed + 10);
}

}  // namespace
}  // namespace testsupport
