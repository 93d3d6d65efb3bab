// The modules around the receiver: sonar probe, key, headphones, the
// bit-banged potentiometers and every fault switch.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

// Every test starts from Load with empty text. A test needing another scene calls Load again, as
// the unplug-at-time case does.
class InstrumentTest : public SimTest {
 protected:
  void SetUp() override { Load(""); }

  // The program's display character write: data, position code, strobe.
  bool WriteDisplayChar(int position, char c, uint8_t* control) {
    // Maps position 0..3 to the low two bits of control. With control 0x9C, position 0 gives 0x9F;
    // the strobe then goes to 0x9B and back to 0x9F. Each write is chained through ok, so a
    // failure skips the remaining writes, but control is still updated.
    static const uint8_t kCode[4] = {3, 1, 2, 0};
    *control = static_cast<uint8_t>((*control & 0xFC) | kCode[position]);
    bool ok = pic_.I2cWrite(0x3C, {static_cast<uint8_t>(c)});
    *control &= ~0x04;
    ok = ok && pic_.I2cWrite(0x3D, {*control});
    *control |= 0x04;
    return ok && pic_.I2cWrite(0x3D, {*control});
  }

};

TEST_F(InstrumentTest, ProbeRecordsLedBarAndDisplay) {
  // ShowBar(9): complements of 0x000001FF byte by byte.
  for (auto [address, value] : {std::pair{0x38, 0x00}, {0x39, 0xFE}, {0x3A, 0xFF}, {0x3B, 0xFF}})
    ASSERT_TRUE(pic_.I2cWrite(static_cast<uint8_t>(address), {static_cast<uint8_t>(value)}));
  // The nine LEDs match the nine set bits of 0x1FF once the written bytes are inverted back, with
  // 0x38 taking the lowest byte.
  EXPECT_EQ(lib_.State().led_count, 9);
  uint8_t control = 0x9C;
  const std::string text = "1.50";
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteDisplayChar(i, text[i], &control));
  EXPECT_STREQ(lib_.State().display_text, "1.50");
  // Probe pot pair.
  ASSERT_TRUE(pic_.I2cWrite(0x2C, {0x00, 127}) && pic_.I2cWrite(0x2C, {0x80, 168}));
  // The first byte selects the pot (0x00 for the first, 0x80 for the second) and the second byte
  // is its value.
  EXPECT_EQ(lib_.State().probe_pot[0], 127);
  EXPECT_EQ(lib_.State().probe_pot[1], 168);
}

TEST_F(InstrumentTest, ProbeLevelFollowsItsPosition) {
  // The pot is set first so that the level on analog channel 4 depends only on the probe position.
  ASSERT_TRUE(pic_.I2cWrite(0x2C, {0x00, 127}));
  lib_.SetProbePosition(0.0);
  const int far = ReadAnalog(4);
  lib_.SetProbePosition(1.0);
  const int near = ReadAnalog(4);
  EXPECT_LT(far, 48);
  EXPECT_GT(near, 200);
  // The script moves it over the scene's period.
  lib_.SetProbePosition(-1);
  lib_.AdvanceTime(10.0);  // half of the default 20 s period: nearest
  EXPECT_GT(ReadAnalog(4), 200);
}

// With probe_absent, every probe address fails in both directions. 0x2D still answers, the device
// stays present and analog channel 4 reads 0; clearing the fault restores the chips.
TEST_F(InstrumentTest, ProbeChipsAnswerOnlyWhilePlugged) {
  ASSERT_EQ(lib_.SetFault("probe_absent", 1), 1);
  uint8_t value = 0;
  for (uint8_t address : {0x2C, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D}) {
    EXPECT_FALSE(pic_.I2cRead(address, &value)) << int(address);
    EXPECT_FALSE(pic_.I2cWrite(address, {0})) << int(address);
  }
  EXPECT_TRUE(pic_.I2cRead(0x2D, &value));
  EXPECT_TRUE(lib_.DevicePresent(0));
  EXPECT_EQ(ReadAnalog(4), 0);
  ASSERT_EQ(lib_.SetFault("probe_absent", 0), 1);
  EXPECT_TRUE(pic_.I2cRead(0x38, &value));
}

TEST_F(InstrumentTest, KeyAndHeadphonesReadBack) {
  // This writes 0xFF to 0x20, the complement of step 0, so bit 6 reads high until key_pressed
  // pulls it low.
  ASSERT_TRUE(pic_.SetAttenuator(0));
  uint8_t value = 0;
  ASSERT_TRUE(pic_.I2cRead(0x20, &value));
  EXPECT_TRUE(value & 0x40);
  lib_.SetFault("key_pressed", 1);
  ASSERT_TRUE(pic_.I2cRead(0x20, &value));
  EXPECT_FALSE(value & 0x40);
  // Front-end register 0, read from its start: bit 7 low with headphones in.
  ASSERT_TRUE(pic_.I2cWrite(0x70, {0}) && pic_.I2cRead(0x70, &value));
  EXPECT_TRUE(value & 0x80);
  lib_.SetFault("headphones", 1);
  ASSERT_TRUE(pic_.I2cWrite(0x70, {0}) && pic_.I2cRead(0x70, &value));
  EXPECT_FALSE(value & 0x80);
}

TEST_F(InstrumentTest, SerialWordSetsAQuadPotentiometer) {
  // Chip 0 (select bit 2), channel 3, value 0xFF: ten bits, MSB first.
  auto pin = [&](int bit, int state) { return lib_.SetIOState(0, static_cast<uint8_t>(16 + bit), state) != 0; };
  // Port 2's I/O lines are numbered from 16 here: 16 is the clock, 17 is the data and 18 is the
  // chip select.
  ASSERT_TRUE(lib_.SetPortDir(0, 2, 0xFF));
  ASSERT_TRUE(pin(2, 0));
  const uint16_t word = 3 * 256 + 0xFF;
  // Ten passes, mask 0x200 down to 0x001, with each data bit clocked by a rise then a fall. 3 *
  // 256 + 0xFF = 0x3FF puts channel 3 in the top two bits.
  for (uint16_t mask = 0x200; mask != 0; mask >>= 1) {
    ASSERT_TRUE(pin(1, (word & mask) ? 1 : 0) && pin(0, 1) && pin(0, 0));
  }
  // Raising the select afterwards latches the word. The check on channel 0 shows that only channel
  // 3 changed.
  ASSERT_TRUE(pin(2, 1));
  EXPECT_EQ(lib_.State().serial_pot[0][3], 0xFF);
  EXPECT_EQ(lib_.State().serial_pot[0][0], 0);
}

// With unplugged set, each entry point listed returns false. Clearing the fault brings the device
// back.
TEST_F(InstrumentTest, UnpluggedDeviceFailsEveryCall) {
  ASSERT_EQ(lib_.SetFault("unplugged", 1), 1);
  uint8_t value = 0;
  const uint8_t packet[] = {5};
  EXPECT_FALSE(lib_.DevicePresent(0));
  EXPECT_FALSE(lib_.Init(0));
  EXPECT_FALSE(lib_.ParInit(0, 8));
  EXPECT_FALSE(lib_.ParOut(0, packet, 1));
  EXPECT_FALSE(lib_.ParIn(0, &value, 1));
  EXPECT_FALSE(lib_.I2CWriteByte(0, 0x21, 2));
  EXPECT_FALSE(lib_.I2CReadByte(0, 0x21, &value));
  EXPECT_FALSE(lib_.SetIOState(0, 1, 1));
  EXPECT_FALSE(lib_.ParSetTimeout(0, 100));
  lib_.SetFault("unplugged", 0);
  EXPECT_TRUE(lib_.DevicePresent(0));
}

TEST_F(InstrumentTest, DeviceGoesAwayAfterCallsOrTime) {
  // The first three DevicePresent calls succeed, and after that the device stays gone.
  lib_.SetFault("unplug_after_calls", 3);
  EXPECT_TRUE(lib_.DevicePresent(0));
  EXPECT_TRUE(lib_.DevicePresent(0));
  EXPECT_TRUE(lib_.DevicePresent(0));
  EXPECT_FALSE(lib_.DevicePresent(0));
  EXPECT_FALSE(lib_.DevicePresent(0));

  // Reloading the scene replaces the call-count fault with a time fault, so the device is present
  // at time 0 and gone after 2.5 s.
  Load("[faults]\nunplug_at_time = 2 s\n");
  EXPECT_TRUE(lib_.DevicePresent(0));
  lib_.AdvanceTime(2.5);
  EXPECT_FALSE(lib_.DevicePresent(0));
}

TEST_F(InstrumentTest, SilentChipFailsOnlyThroughTheI2cLatchRule) {
  // The value is an I2C address: only 0x26 stops answering, while 0x22 and 0x77 still work.
  // Setting -1 clears the fault.
  ASSERT_EQ(lib_.SetFault("silent_chip", 0x26), 1);
  EXPECT_FALSE(pic_.I2cWrite(0x26, {127}));
  EXPECT_TRUE(lib_.DevicePresent(0));  // what the program falls back on
  EXPECT_TRUE(pic_.I2cWrite(0x22, {3}));
  uint8_t value = 0;
  EXPECT_TRUE(pic_.I2cRead(0x77, &value));
  lib_.SetFault("silent_chip", -1);
  EXPECT_TRUE(pic_.I2cWrite(0x26, {127}));
  // An address without a chip never answers.
  EXPECT_FALSE(pic_.I2cWrite(0x55, {1}));
}

TEST_F(InstrumentTest, ReadFaultsAndErrorCode) {
  // Command 5 is sent first so that the two-byte read has a reply to fetch. Only parin_timeout
  // makes that read fail.
  ASSERT_TRUE(pic_.Send({5}));
  lib_.SetFault("parin_timeout", 1);
  uint8_t reply[2];
  EXPECT_FALSE(pic_.Read(reply, 2));
  lib_.SetFault("parin_timeout", 0);
  EXPECT_TRUE(pic_.Read(reply, 2));
  EXPECT_EQ(lib_.GetError(), 0);
  lib_.SetFault("usb_error", 7);
  EXPECT_EQ(lib_.GetError(), 7);
  // An unknown fault name returns 0, the same refusal as a bad value.
  EXPECT_EQ(lib_.SetFault("no_such_fault", 1), 0);
}

TEST_F(InstrumentTest, RefusedCommandFailsItsTransferAndChangesNothing) {
  ASSERT_TRUE(pic_.SetPll(20e6));
  const double before = lib_.State().pll_frequency;
  // The value is a command number. SetPll's packet starts with 18, so only it is refused, and
  // SelectChannel (command 2) still goes through.
  ASSERT_EQ(lib_.SetFault("refused_command", 18), 1);
  EXPECT_FALSE(pic_.SetPll(21e6));
  EXPECT_EQ(lib_.State().pll_frequency, before);
  EXPECT_TRUE(lib_.DevicePresent(0));
  EXPECT_TRUE(pic_.SelectChannel(3));  // other commands pass
  ASSERT_EQ(lib_.SetFault("refused_command", 0), 1);
  EXPECT_TRUE(pic_.SetPll(21e6));
  EXPECT_NE(lib_.State().pll_frequency, before);
}

TEST_F(InstrumentTest, UnreadableSlotTimesOutAloneAmongTheSlots) {
  // Command 14 carries a slot index. Only slot 3's 18-byte reply is withheld, and -1 clears the
  // fault.
  ASSERT_EQ(lib_.SetFault("unreadable_slot", 3), 1);
  uint8_t slot[18];
  for (int s = 0; s < 6; ++s) {
    ASSERT_TRUE(pic_.Send({14, static_cast<uint8_t>(s)}));
    EXPECT_EQ(pic_.Read(slot, sizeof slot), s != 3) << s;
  }
  ASSERT_EQ(lib_.SetFault("unreadable_slot", -1), 1);
  ASSERT_TRUE(pic_.Send({14, 3}));
  EXPECT_TRUE(pic_.Read(slot, sizeof slot));
}

TEST_F(InstrumentTest, MutedChannelLeavesItsReadingsUnansweredAndTheOthersAlone) {
  // Both a one-byte and a two-byte reading on channel 4 go unanswered, while channel 3 keeps
  // answering.
  ASSERT_EQ(lib_.SetFault("mute_channel", 4), 1);
  uint8_t reply[4];
  for (const std::vector<uint8_t>& reading : {std::vector<uint8_t>{1}, std::vector<uint8_t>{4, 4}}) {
    ASSERT_TRUE(pic_.SelectChannel(4));
    ASSERT_TRUE(pic_.Send(reading));
    EXPECT_FALSE(pic_.Read(reply, 1));
  }
  ASSERT_TRUE(pic_.SelectChannel(3));
  ASSERT_TRUE(pic_.Send({1}));
  EXPECT_TRUE(pic_.Read(reply, 1));
  ASSERT_EQ(lib_.SetFault("mute_channel", -1), 1);
  ASSERT_TRUE(pic_.SelectChannel(4));
  ASSERT_TRUE(pic_.Send({1}));
  EXPECT_TRUE(pic_.Read(reply, 1));
}

// Each fault refuses NaN and infinity. The values past each range are refused too: usb_error 256,
// silent_chip 128 (one past the largest 7-bit address), a huge call count, command 256 and slot
// 16. The checks that follow show that none of these refusals changed the device.
TEST_F(InstrumentTest, ControlValuesOutsideTheirRangeAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const char* fault : {"silent_chip", "usb_error", "unplug_after_calls", "unplug_at_time", "unplugged",
                            "refused_command", "unreadable_slot", "stall_timeouts"}) {
    EXPECT_EQ(lib_.SetFault(fault, nan), 0) << fault;
    EXPECT_EQ(lib_.SetFault(fault, inf), 0) << fault;
  }
  EXPECT_EQ(lib_.SetFault("usb_error", 256), 0);
  EXPECT_EQ(lib_.SetFault("silent_chip", 128), 0);
  EXPECT_EQ(lib_.SetFault("unplug_after_calls", 1e300), 0);
  EXPECT_EQ(lib_.SetFault("refused_command", 256), 0);
  EXPECT_EQ(lib_.SetFault("unreadable_slot", 16), 0);
  EXPECT_EQ(lib_.GetError(), 0);
  EXPECT_TRUE(lib_.DevicePresent(0));
  EXPECT_TRUE(pic_.I2cWrite(0x22, {3}));

  const double now = lib_.SceneTime();
  // AdvanceTime with a non-finite value leaves the clock alone and returns the current time.
  EXPECT_EQ(lib_.AdvanceTime(nan), now);
  EXPECT_EQ(lib_.AdvanceTime(inf), now);
  lib_.SetProbePosition(nan);  // ignored: the script still moves the probe
  ASSERT_TRUE(pic_.I2cWrite(0x2C, {0x00, 127}));
  lib_.AdvanceTime(10.0);
  EXPECT_GT(ReadAnalog(4), 200);
}

// Even at a scene time beyond 1e300, the probe level must stay between 28 and 255.
TEST_F(InstrumentTest, TheProbeScriptHoldsAtAnySceneTime) {
  ASSERT_TRUE(pic_.I2cWrite(0x2C, {0x00, 127}));
  lib_.AdvanceTime(std::numeric_limits<double>::max());
  EXPECT_GT(lib_.SceneTime(), 1e300);
  const int level = ReadAnalog(4);
  EXPECT_GE(level, 28);
  EXPECT_LE(level, 255);
  lib_.AdvanceTime(std::numeric_limits<double>::max());  // no further: the clock stays finite
  EXPECT_TRUE(std::isfinite(lib_.SceneTime()));
  ReadAnalog(4);
}

TEST_F(InstrumentTest, SupplyAndTemperatureFaults) {
  // Analog channel 3 is the supply reading, with 135 as the line between normal and low.
  EXPECT_GE(ReadAnalog(3), 135);
  lib_.SetFault("low_supply", 1);
  EXPECT_LT(ReadAnalog(3), 135);
  auto temperature_a = [&] {
    EXPECT_TRUE(pic_.I2cWrite(0x77, {6, 0, 0}) && pic_.I2cWrite(0x77, {2, 56, 0}));
    // Converts the level to degrees: level 85 gives 85 * 4.2 / 255 = 1.4 V, and (1.4 - 0.6) * 100
    // = 80. So under 70 needs a level below about 79, and over 80 needs more than 85.
    return (ReadAnalog(2) * 4.2 / 255 - 0.6) * 100;
  };
  EXPECT_LT(temperature_a(), 70);
  lib_.SetFault("over_temperature", 1);
  EXPECT_GT(temperature_a(), 80);
}

// Four threads each run 200 rounds with three counted calls (write, read, ParOut) plus GetState,
// so at least 2400 calls must be recorded. The || skips the read only if the write fails, which
// would already count as a failure.
TEST_F(InstrumentTest, EntryPointsAreSafeFromSeveralThreads) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        uint8_t value = 0;
        if (!lib_.I2CWriteByte(0, 0x22, static_cast<uint8_t>(t)) || !lib_.I2CReadByte(0, 0x21, &value))
          ++failures;
        const uint8_t select[] = {2, 0};
        if (!lib_.ParOut(0, select, 2)) ++failures;
        SimState state{};
        lib_.GetState(&state);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_GE(lib_.State().calls, 4u * 200u * 3u);
}

TEST_F(InstrumentTest, RealTimeSweepsTakeTheirTime) {
  lib_.SetInstant(0);
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  // 1000 points of 50 us take 50 ms, and the 45 ms bound leaves slack for timer granularity.
  pic_.SweepDds(20, 1000, 0, 22.3e6, 1e4, 4, &ok);  // 1000 points of 50 us
  ASSERT_TRUE(ok);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
  // Instant again: the scene clock stands still between operations.
  lib_.SetInstant(1);
  const double before = lib_.SceneTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(lib_.SceneTime(), before);
}

}  // namespace
}  // namespace simtest
