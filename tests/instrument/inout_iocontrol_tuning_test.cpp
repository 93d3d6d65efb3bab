/*
 * Checks how SetFrequency clamps its input, picks the band and builds the oscillator packet. It
 * also checks how Sweep and Sweep16 split a sweep at 5 GHz into a low-band part and a high-band
 * part, and how the DDS tuning calls encode their words. The receiver word follows word = LO ×
 * 2^32 / 400 MHz; for example, 39062500 Hz gives 0x19000000. Oscillator words are sent as two
 * 14-bit halves, each tagged with 0x4000.
 */
#include <cmath>
#include <ostream>

#include "tests/instrument/inout_fixture.h"

namespace testsupport {
namespace {

struct FrequencyCase {
  const char* name;
  double frequency;
  std::uint8_t band;
  Bytes packet;
  friend void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << c.name; }
};

class SetFrequencyTest : public InoutTest, public ::testing::WithParamInterface<FrequencyCase> {};

// The whole packet is compared. A 0x21 write is expected only when the band ends high, because io
// starts in the low band.
TEST_P(SetFrequencyTest, ClampsSelectsTheBandAndTunesTheOscillator) {
  const FrequencyCase& c = GetParam();
  ASSERT_TRUE(io.SetFrequency(c.frequency));
  EXPECT_EQ(io.HighBand, c.band);
  EXPECT_EQ(usb.ParOutPackets(), std::vector<Bytes>{c.packet});
  EXPECT_EQ(usb.I2CWritesTo(0x21).size(), c.band == 1 ? 1u : 0u);
}

// Below zero and NaN both tune as 0 Hz: (0 + 5 GHz) / 256 = 19531250 Hz, giving word 0x0C800000.
// 20 GHz gives the same LO as 15 GHz in the high band, (15 + 5 GHz) / 512. That equals 5 GHz in
// the low band, (5 + 5 GHz) / 256.
INSTANTIATE_TEST_SUITE_P(
    Receiver, SetFrequencyTest,
    ::testing::Values(
        // LO 19531250 Hz
        FrequencyCase{"BelowZero", -1, 0, MakeBytes({18, 4, 0x0C, 0x80, 0x00, 0x00})},
        // LO 39062500 Hz in both cases
        FrequencyCase{"AboveFifteenGigahertz", 20e9, 1, MakeBytes({18, 4, 0x19, 0x00, 0x00, 0x00})},
        FrequencyCase{"FiveGigahertzStaysLow", 5e9, 0, MakeBytes({18, 4, 0x19, 0x00, 0x00, 0x00})},
        FrequencyCase{"NotANumber", std::nan(""), 0, MakeBytes({18, 4, 0x0C, 0x80, 0x00, 0x00})}),
    [](const auto& info) { return std::string(info.param.name); });

// For the same 0 Hz, the word halves from 0x0C800000 to 0x06400000.
TEST_F(InoutTest, ReferenceCorrectionChangesThePllWord) {
  io.ReferenceCorrection = 400e6;  // doubles the unit
  ASSERT_TRUE(io.SetFrequency(0));
  EXPECT_EQ(usb.ParOutPackets().at(0), MakeBytes({18, 4, 0x06, 0x40, 0x00, 0x00}));
}

// The points are 4.9 GHz + n × 1 MHz, and the first 100 fall below 5 GHz. Step words truncate:
// 3906.25 Hz gives 0xA3D7 and 1953.125 Hz gives 0x51EB. The 00 64 field is the 100 points in each
// part, and the band write falls between the two transfers.
TEST_F(InoutTest, SweepAcrossFiveGigahertzSplitsAtTheBandEdge) {
  Bytes reply(200);
  for (int i = 0; i < 200; ++i) reply[i] = static_cast<std::uint8_t>(i);
  usb.QueueParIn(reply);
  std::uint8_t levels[200] = {};
  ASSERT_TRUE(io.Sweep(200, 6, levels, 1e6, 4.9e9));

  // Low part: LO (4.9 GHz + 5 GHz) / 256 = 38671875 Hz, step 1 MHz / 256;
  // high part from exactly 5 GHz (LO 19531250 Hz), step 1 MHz / 512.
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"par 17 18 C0 00 00 00 00 A3 D7 00 64 06", "in 100",
                                                  "i2c 21: 61", "par 17 0C 80 00 00 00 00 51 EB 00 64 06",
                                                  "in 100"}));
  // The two reads fill levels back to back, low part first.
  EXPECT_EQ(Bytes(levels, levels + 200), reply);
  EXPECT_EQ(io.HighBand, 1);
}

// Sweep16 reads two bytes per point. Four points 50 MHz apart from 4.9 GHz put 4.9 and 4.95 GHz in
// the low part and 5.0 and 5.05 GHz in the high part, so each read is 4 bytes.
TEST_F(InoutTest, TwoByteSweepPlacesTheHighPartAfterTheLowPart) {
  Bytes reply(8);
  for (int i = 0; i < 8; ++i) reply[i] = static_cast<std::uint8_t>(10 + i);
  usb.QueueParIn(reply);
  std::uint8_t levels[8] = {};
  ASSERT_TRUE(io.Sweep16(4, 8, levels, 50e6, 4.9e9));
  const auto packets = usb.ParOutPackets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0][0], 29);
  EXPECT_EQ(packets[0][10], 2);  // 2 points below 5 GHz
  EXPECT_EQ(packets[1][10], 2);
  const auto reads = usb.Calls(FakeUsbParIn);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].first, 4u);
  EXPECT_EQ(reads[1].first, 4u);
  EXPECT_EQ(Bytes(levels, levels + 8), reply);
}

// The band write comes before the only transfer.
TEST_F(InoutTest, SweepAboveFiveGigahertzUsesTheHighBandOnly) {
  usb.QueueParIn(Bytes(10, 1));
  std::uint8_t levels[10] = {};
  ASSERT_TRUE(io.Sweep(10, 6, levels, 1e6, 6e9));
  // LO (6 GHz + 5 GHz) / 512 = 21484375 Hz = word 0x0DC00000
  EXPECT_EQ(Trace(usb), (std::vector<std::string>{"i2c 21: 61", "par 17 0D C0 00 00 00 00 51 EB 00 0A 06",
                                                  "in 10"}));
}

// Starting from a forced high band, a sweep whose points all lie below 5 GHz switches back to low
// and sends one packet.
TEST_F(InoutTest, SweepEndingAtFiveGigahertzStaysLow) {
  io.SetHighBand(1, true);
  usb.Reset();
  usb.QueueParIn(Bytes(10, 1));
  std::uint8_t levels[10] = {};
  ASSERT_TRUE(io.Sweep(10, 6, levels, 1e6, 4.99e9));
  EXPECT_EQ(io.HighBand, 0);
  EXPECT_EQ(usb.ParOutPackets().size(), 1u);
}

// A sweep starting exactly at 5 GHz has no low points. Only the high-band packet is sent, with
// word 0x0C800000 for LO 19531250 Hz.
TEST_F(InoutTest, SweepStartingAtTheEdgeSendsOnlyTheHighPart) {
  usb.QueueParIn(Bytes(10, 1));
  std::uint8_t levels[10] = {};
  ASSERT_TRUE(io.Sweep(10, 6, levels, 1e6, 5e9));
  const auto packets = usb.ParOutPackets();
  ASSERT_EQ(packets.size(), 1u);  // the empty low part is not sent
  EXPECT_EQ(packets[0], MakeBytes({23, 0x0C, 0x80, 0, 0, 0x00, 0x00, 0x51, 0xEB, 0, 10, 6}));
}

// All of these are refused before any call: a negative start, a negative step, zero points, no
// buffer, and a Sweep16 byte count other than two per point (3 for 2 points).
TEST_F(InoutTest, SweepRefusesBadArgumentsWithoutATransfer) {
  std::uint8_t levels[4] = {};
  EXPECT_FALSE(io.Sweep(4, 6, levels, 1e6, -1));
  EXPECT_FALSE(io.Sweep(4, 6, levels, -1e6, 1e9));
  EXPECT_FALSE(io.Sweep(0, 6, levels, 1e6, 1e9));
  EXPECT_FALSE(io.Sweep(4, 6, nullptr, 1e6, 1e9));
  EXPECT_FALSE(io.Sweep16(2, 3, levels, 1e6, 1e9));
  EXPECT_TRUE(usb.Calls().empty());
}

// Each tuning sends three packets to one DDS index: 0x20 0x00, then the low and high 14-bit halves
// of the word, each tagged with 0x4000. At 80 MHz, 19.848 MHz gives 0x03F837B4. Its low half
// 0x37B4 becomes 0x77B4, and its high half 0x0FE0 becomes 0x4FE0.
TEST_F(InoutTest, OscillatorsTuneDds1) {
  ASSERT_TRUE(io.TuneOscillatorLow());
  ASSERT_TRUE(io.TuneOscillatorHigh());
  ASSERT_TRUE(io.SetDds4(27.3e6));
  ASSERT_TRUE(io.SetDds5(1e6));
  EXPECT_EQ(usb.ParOutPackets(),
            (std::vector<Bytes>{
                // DDS 1 at 19.848 MHz, then 20.152 MHz
                MakeBytes({11, 0x20, 0, 1}), MakeBytes({11, 0x77, 0xB4, 1}), MakeBytes({11, 0x4F, 0xE0, 1}),
                MakeBytes({11, 0x20, 0, 1}), MakeBytes({11, 0x48, 0x4B, 1}), MakeBytes({11, 0x50, 0x1F, 1}),
                MakeBytes({11, 0x20, 0, 4}), MakeBytes({11, 0x42, 0x8F, 4}), MakeBytes({11, 0x55, 0xD7, 4}),
                MakeBytes({11, 0x20, 0, 5}), MakeBytes({11, 0x73, 0x33, 5}), MakeBytes({11, 0x40, 0xCC, 5})}));
}

// Only packet 1 is checked: the low half 0x1BDA of the new word becomes 0x5BDA.
TEST_F(InoutTest, OscillatorCorrectionsChangeTheirClocks) {
  io.LowOscillatorCorrection = 80e6;  // doubles the low oscillator's clock
  ASSERT_TRUE(io.TuneOscillatorLow());
  // 19.848 MHz at 160 MHz: word 0x01FC1BDA
  EXPECT_EQ(usb.ParOutPackets().at(1), MakeBytes({11, 0x5B, 0xDA, 1}));
}

TEST_F(InoutTest, TuneOscillatorRefusesAFrequencyBelowTheDdsRange) {
  EXPECT_FALSE(io.TuneOscillator(80e6, -1e9));  // DDS 1 would be -4 MHz
  EXPECT_TRUE(usb.Calls().empty());
}

}  // namespace
}  // namespace testsupport
