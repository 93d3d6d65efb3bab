// The PIC byte protocol: packet framing, reply lengths, the 128 prefix,
// split and merged transfers, and bad input.

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

// Builds a command packet byte by byte: the command first, then the bytes, words and data appended
// in call order, each call returning the packet so calls chain.
struct Packet {
  std::vector<uint8_t> bytes;
  explicit Packet(uint8_t command) : bytes{command} {}
  Packet& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  // Appends the low size bytes of v, most significant first: Word(0x200, 3) pushes 0x00, 0x02,
  // 0x00. Bits above the size are dropped.
  Packet& Word(uint32_t v, int size) {
    for (int i = size - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Fills count bytes with i * 7 kept to eight bits, so i = 40 gives 280 and stores 24; the
  // pattern varies from byte to byte.
  Packet& Data(size_t count) {
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    return *this;
  }
};

// Each test starts from the empty scene, which LoadTestScene turns into instant timing with an
// EEPROM file in the test's temp folder.
class ProtocolTest : public SimTest {
 protected:
  void SetUp() override { Load(""); }
};

// One command and the exact number of bytes it must answer; extended packets are sent with the 128
// prefix.
struct ReplyCase {
  const char* name;
  bool extended;
  std::vector<uint8_t> packet;
  uint32_t reply;
};

std::vector<ReplyCase> ReplyCases() {
  // Only packet contents here: these cases check reply lengths, not sweep results.
  const uint32_t start = 0x00475000, step = 0x000200;
  return {
      {"1 read byte", false, Packet(1).bytes, 1},
      {"2 select channel", false, Packet(2).Byte(3).bytes, 0},
      {"4 read 10 bytes", false, Packet(4).Byte(10).bytes, 10},
      {"5 read word", false, Packet(5).bytes, 2},
      {"11 DDS word", false, Packet(11).Byte(0x20).Byte(0).Byte(4).bytes, 0},
      {"12 sweep", false, Packet(12).Word(start, 4).Word(step, 3).Byte(7).Byte(0).Byte(4).bytes, 7},
      {"13 store filter slot", false, Packet(13).Byte(2).Data(18).bytes, 0},
      {"14 read filter slot", false, Packet(14).Byte(2).bytes, 18},
      {"17", false, Packet(17).Byte(1).Byte(0).Byte(4).Byte(0).bytes, 0},
      {"18 PLL word", false, Packet(18).Byte(4).Word(19531250, 4).bytes, 0},
      {"19", false, Packet(19).bytes, 0},
      {"20 sweep wide", false, Packet(20).Word(start, 4).Word(step, 3).Word(300, 2).Byte(0).Byte(4).bytes, 300},
      {"23 PLL sweep", false, Packet(23).Word(19531250, 4).Word(400, 4).Word(300, 2).Byte(0).bytes, 300},
      {"24 frequency word", false, Packet(24).Word(19531250, 4).bytes, 0},
      {"29 PLL sweep 16", false, Packet(29).Word(19531250, 4).Word(400, 4).Word(300, 2).Byte(8).bytes, 600},
      {"30 sweep wide 16", false, Packet(30).Word(start, 4).Word(step, 3).Word(300, 2).Byte(8).Byte(4).bytes, 600},
      {"32 EEPROM read", false, Packet(32).Byte(17).bytes, 1},
      {"33 EEPROM write", false, Packet(33).Byte(100).Byte(5).bytes, 0},
      {"130 version", true, Packet(130).bytes, 2},
      {"131 store blocks", true, Packet(131).Byte(0).Byte(2).Byte(1).Data(512).bytes, 0},
      {"132 read blocks", true, Packet(132).Byte(0).Byte(2).Byte(1).bytes, 512},
      {"136 read AD0", true, Packet(136).Byte(0).Byte(3).Byte(0).bytes, 768},
      {"137 read AD1", true, Packet(137).Byte(0).Byte(3).Byte(0).bytes, 768},
      {"138 word", true, Packet(138).bytes, 2},
      {"139 write AD0", true, Packet(139).Byte(0).Byte(1).Byte(0).Data(256).bytes, 0},
      {"140 write AD1", true, Packet(140).Byte(0).Byte(1).Byte(0).Data(256).bytes, 0},
      {"142 play and record", true, Packet(142).Byte(0).Byte(24).Byte(0).bytes, 1},
      {"143 record", true, Packet(143).Byte(0).Byte(4).Byte(134).Byte(0).bytes, 1},
  };
}

// The expected lengths follow the packets: sweep 20 with count 300 answers 300 bytes, sweeps 29
// and 30 with setting 8 answer 600, two per point, and the block commands answer 256 bytes per
// block, so 2 blocks give 512 and 3 give 768.
TEST_F(ProtocolTest, EveryCommandRepliesWithExactlyItsLength) {
  for (const ReplyCase& c : ReplyCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.extended ? pic_.SendExtended(c.packet) : pic_.Send(c.packet));
    // One byte longer than the reply so the final probe read has room even when the reply is
    // empty.
    std::vector<uint8_t> reply(c.reply + 1);
    if (c.reply > 0) {
      EXPECT_TRUE(pic_.Read(reply.data(), c.reply));
    }
    // Nothing more is queued: a further read times out.
    EXPECT_FALSE(pic_.Read(reply.data(), 1));
  }
}

TEST_F(ProtocolTest, VersionWordsAreNonzeroAndReadableInOneByteTransfers) {
  bool ok = false;
  ASSERT_TRUE(pic_.Send({5}));
  std::vector<uint8_t> a = pic_.ReadBytes(2, &ok);
  ASSERT_TRUE(ok);
  // Words arrive high byte first.
  EXPECT_NE(a[0] * 256 + a[1], 0);
  ASSERT_TRUE(pic_.SendExtended({130}));
  uint8_t high = 0, low = 0;
  ASSERT_TRUE(pic_.Read(&high, 1));
  ASSERT_TRUE(pic_.Read(&low, 1));
  EXPECT_NE(high * 256 + low, 0);
}

// Without the 128 prefix, command 130 queues nothing, so the two-byte read fails.
TEST_F(ProtocolTest, ExtendedCommandWithoutPrefixIsIgnored) {
  uint8_t reply[2];
  ASSERT_TRUE(pic_.Send({130}));
  EXPECT_FALSE(pic_.Read(reply, 2));
  // The prefix in the same transfer as the command is accepted too.
  ASSERT_TRUE(pic_.Send({128, 130}));
  EXPECT_TRUE(pic_.Read(reply, 2));
}

TEST_F(ProtocolTest, SplitAndMergedTransfersAreFramedAsOneStream) {
  // Twelve bytes: command at 0, start word at 1 to 4, step at 5 to 7, count at 8 and 9, then the
  // setting and the DDS. Cutting at 3 and 9 splits the start word and the count word across
  // transfers.
  std::vector<uint8_t> sweep =
      Packet(20).Word(0x00475000, 4).Word(0x200, 3).Word(50, 2).Byte(0).Byte(4).bytes;
  // Split over three transfers.
  ASSERT_TRUE(pic_.Send({sweep.begin(), sweep.begin() + 3}));
  ASSERT_TRUE(pic_.Send({sweep.begin() + 3, sweep.begin() + 9}));
  ASSERT_TRUE(pic_.Send({sweep.begin() + 9, sweep.end()}));
  bool ok = false;
  pic_.ReadBytes(50, &ok);
  EXPECT_TRUE(ok);
  // Two commands in one transfer: both replies queue in order.
  ASSERT_TRUE(pic_.Send({32, 17, 32, 18}));
  std::vector<uint8_t> two = pic_.ReadBytes(2, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(two[0], 127);
  EXPECT_EQ(two[1], 168);
}

TEST_F(ProtocolTest, BadInputGetsNoReplyAndTheStreamRecovers) {
  uint8_t reply[4];
  // Unknown command bytes.
  ASSERT_TRUE(pic_.Send({77, 250, 3}));
  EXPECT_FALSE(pic_.Read(reply, 1));
  // A packet cut short: the read times out and drops the fragment.
  ASSERT_TRUE(pic_.Send({32}));
  EXPECT_FALSE(pic_.Read(reply, 1));
  // Channel out of range and DDS out of range are not answered either.
  ASSERT_TRUE(pic_.Send({2, 9}));
  // DDS byte 9 lies outside the DDS range, so this sweep of 5 points queues nothing.
  ASSERT_TRUE(pic_.Send(Packet(12).Word(1000, 4).Word(10, 3).Byte(5).Byte(0).Byte(9).bytes));
  EXPECT_FALSE(pic_.Read(reply, 1));
  // Reading more than was queued fails; a normal exchange still works.
  ASSERT_TRUE(pic_.Send({5}));
  // Command 5 queued two bytes; asking for three fails and, as the next exchange shows, leaves
  // nothing behind.
  EXPECT_FALSE(pic_.Read(reply, 3));
  ASSERT_TRUE(pic_.Send({32, 17}));
  ASSERT_TRUE(pic_.Read(reply, 1));
  EXPECT_EQ(reply[0], 127);
}

TEST_F(ProtocolTest, RandomBytesNeverBreakTheInstrument) {
  // A fixed seed keeps the byte stream the same on every run.
  std::mt19937 random(12345);
  std::vector<uint8_t> chunk;
  std::vector<uint8_t> reply(70000);
  for (int round = 0; round < 400; ++round) {
    // Chunks of 1 to 40 random bytes, any mix of commands, arguments and garbage.
    chunk.resize(random() % 40 + 1);
    for (auto& b : chunk) b = static_cast<uint8_t>(random());
    pic_.Send(chunk);
    // About one round in three reads up to 300 bytes, whether or not anything is queued.
    if (random() % 3 == 0) pic_.Read(reply.data(), static_cast<uint32_t>(random() % 300 + 1));
  }
  // A failed read drops whatever is half received or queued; then the
  // protocol works.
  while (pic_.Read(reply.data(), static_cast<uint32_t>(reply.size()))) {
  }
  // After the drain, command 5 must give exactly its two bytes and nothing more.
  ASSERT_TRUE(pic_.Send({5}));
  ASSERT_TRUE(pic_.Read(reply.data(), 2));
  EXPECT_NE(reply[0] * 256 + reply[1], 0);
  EXPECT_FALSE(pic_.Read(reply.data(), 1));
}

TEST_F(ProtocolTest, LargestTransfersFitInOneCall) {
  // 255 blocks out and back in one call each.
  std::vector<uint8_t> store = Packet(131).Byte(0).Byte(255).Byte(2).bytes;
  for (int i = 0; i < 255 * 256; ++i) store.push_back(static_cast<uint8_t>(i * 31 + (i >> 8)));
  ASSERT_TRUE(pic_.SendExtended(store));
  ASSERT_TRUE(pic_.SendExtended({132, 0, 255, 2}));
  bool ok = false;
  std::vector<uint8_t> back = pic_.ReadBytes(255 * 256, &ok);
  ASSERT_TRUE(ok);
  // The header is skipped: the data starts at byte 4 of the store packet.
  EXPECT_TRUE(std::equal(back.begin(), back.end(), store.begin() + 4));
  // A two-byte sweep of 65535 points answers 131070 bytes.
  std::vector<uint8_t> points = pic_.SweepPll(29, 65535, 8, 19531250, 10, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(points.size(), 131070u);
}

TEST_F(ProtocolTest, SoundBanksAndSampleMemoriesKeepFourPartsApart) {
  // The memory test pattern: 128 blocks per part, written and read back.
  for (uint8_t command : {131, 139, 140}) {
    for (uint8_t part = 0; part < 4; ++part) {
      std::vector<uint8_t> p = {command, 0, 128, part};
      // Each byte mixes the index, part * 37 and the command, so each part of each memory holds
      // its own pattern; part 1 of command 139 starts with 37 ^ 139.
      for (int i = 0; i < 128 * 256; ++i) p.push_back(static_cast<uint8_t>(i ^ (part * 37) ^ command));
      ASSERT_TRUE(pic_.SendExtended(p));
    }
  }
  // Each write command paired with the command that reads the same memory back.
  const std::pair<uint8_t, uint8_t> pairs[] = {{131, 132}, {139, 136}, {140, 137}};
  for (auto [write, read] : pairs) {
    for (uint8_t part = 0; part < 4; ++part) {
      // Reading only after all twelve writes shows no later write overwrote another part or
      // memory.
      ASSERT_TRUE(pic_.SendExtended({read, 0, 128, part}));
      bool ok = false;
      std::vector<uint8_t> back = pic_.ReadBytes(128 * 256, &ok);
      ASSERT_TRUE(ok);
      int errors = 0;
      for (int i = 0; i < 128 * 256; ++i)
        errors += back[i] != static_cast<uint8_t>(i ^ (part * 37) ^ write);
      EXPECT_EQ(errors, 0) << "command " << int(read) << " part " << int(part);
    }
  }
}

}  // namespace
}  // namespace simtest
