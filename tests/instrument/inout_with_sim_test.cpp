// The instrument code against the simulated instrument, loaded by name from
// beside the test as the program loads it from its own folder: binding,
// link-up, and a device that goes away in the middle of a sequence.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/instrument/inout_with_sim_fixture.h"

namespace withsim {
namespace {

constexpr std::uint16_t kFirmwareWord = 0x0215;

TEST_F(InoutWithSimTest, BindsTheSimulatorTheTestSteers) {
  ASSERT_TRUE(io_.IsPresent());
  ASSERT_TRUE(io_.Init());
  const std::uint32_t callsBefore = State().calls;
  EXPECT_TRUE(io_.IsPresent());
  EXPECT_GT(State().calls, callsBefore);

  SetFault("unplugged", 1);
  EXPECT_FALSE(io_.IsPresent());
}

TEST_F(InoutWithSimTest, LinkUpLeavesTheInstrumentInItsStartState) {
  Load("clock_error = 1500 Hz\nreference_error = -800 Hz\nlow_oscillator_error = 25 Hz\n"
       "high_oscillator_error = -40 Hz\n");
  const LinkPoll poll = PollLink(io_);
  ASSERT_TRUE(poll.started);
  ASSERT_TRUE(poll.linked);

  std::uint16_t word = 0;
  ASSERT_TRUE(io_.ReadWord(&word));
  EXPECT_EQ(word, kFirmwareWord);
  const SimState state = State();
  EXPECT_EQ(state.serial_line, 1);
  for (double dds : state.dds_frequency) EXPECT_EQ(dds, 0.0);
  EXPECT_EQ(state.high_band, 0);
  EXPECT_EQ(state.volume, 0);
  EXPECT_EQ(state.filter_code[0], 0);
  // The four corrections come from the instrument's EEPROM.
  EXPECT_DOUBLE_EQ(io_.DdsClockCorrection, 1500);
  EXPECT_DOUBLE_EQ(io_.ReferenceCorrection, -800);
  EXPECT_DOUBLE_EQ(io_.LowOscillatorCorrection, 25);
  EXPECT_DOUBLE_EQ(io_.HighOscillatorCorrection, -40);
}

TEST_F(InoutWithSimTest, NoLinkWithoutAnInstrument) {
  SetFault("unplugged", 1);
  const LinkPoll poll = PollLink(io_);
  EXPECT_FALSE(poll.linked);
  EXPECT_FALSE(poll.started);
  EXPECT_EQ(State().calls, 1u) << "a failed Init ends the tick";
}

TEST_F(InoutWithSimTest, NoLinkWhileTheControllerNeverReplies) {
  SetFault("parin_timeout", 1);
  const LinkPoll poll = PollLink(io_);
  EXPECT_FALSE(poll.started) << "the calibration read times out";
  EXPECT_FALSE(poll.linked);
}

// A blank EEPROM fails the calibration read and with it the start sequence;
// the firmware still answers, so the link comes up with the corrections the
// program held before (the INI's reference offset).
TEST_F(InoutWithSimTest, BlankEepromLinksUpWithTheCorrectionsHeldBefore) {
  Load("clock_error = 1500 Hz\nreference_error = -800 Hz\n");
  SetFault("eeprom_blank", 1);
  io_.ReferenceCorrection = 120;
  const LinkPoll poll = PollLink(io_);
  EXPECT_FALSE(poll.started);
  EXPECT_TRUE(poll.linked);
  EXPECT_EQ(io_.DdsClockCorrection, 0);
  EXPECT_EQ(io_.ReferenceCorrection, 120);
}

// An operation chain of the program, run once in full and then with the
// device gone after each of its calls in turn.
struct UnplugCase {
  const char* name;
  std::function<bool(IOControl&, Levels& scratch)> chain;
  // Calls at the end of a full run whose results the chain does not use
  // (the supply check restores the channel and the auxiliary flag).
  std::uint32_t uncheckedTail = 0;
  // Calls after the first failed one: the presence check of a failed I2C
  // transfer, and a step whose result the chain does not use (the split
  // sweep's band preset).
  std::uint32_t callsAfterFailure = 1;
  friend void PrintTo(const UnplugCase& c, std::ostream* os) { *os << c.name; }
};

class UnpluggedMidSequenceTest : public InoutWithSimTest, public testing::WithParamInterface<UnplugCase> {};

TEST_P(UnpluggedMidSequenceTest, StopsAtTheFirstFailure) {
  const UnplugCase& c = GetParam();
  const std::string scene = Carrier("c", 1.001e9);
  Load(scene);
  ASSERT_TRUE(PollLink(io_).linked);
  ASSERT_TRUE(PrepareSpectrumView(io_, 1e9));
  Levels scratch;
  std::uint32_t before = State().calls;
  ASSERT_TRUE(c.chain(io_, scratch)) << "the full run must succeed";
  const std::uint32_t fullRun = State().calls - before;
  ASSERT_GT(fullRun, c.uncheckedTail + 1);

  for (std::uint32_t after = 0; after < fullRun; ++after) {
    SCOPED_TRACE("gone after " + std::to_string(after) + " calls");
    Load(scene);  // present again; the instrument keeps its tuning
    if (after == 0) {
      SetFault("unplugged", 1);
    } else {
      SetFault("unplug_after_calls", after);
    }
    const bool ok = c.chain(io_, scratch);
    const std::uint32_t made = State().calls;
    if (after < fullRun - c.uncheckedTail) {
      EXPECT_FALSE(ok);
      EXPECT_GE(made, after + 1);
      EXPECT_LE(made, after + 1 + c.callsAfterFailure);
    } else {
      EXPECT_LE(made, fullRun + 1);
    }
    EXPECT_FALSE(io_.IsPresent());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, UnpluggedMidSequenceTest,
    testing::Values(
        UnplugCase{"StartSequence", [](IOControl& io, Levels&) { return StartSequence(io); }},
        UnplugCase{"SpectrumView", [](IOControl& io, Levels&) { return PrepareSpectrumView(io, 2.4e9); }},
        UnplugCase{"WindowSweep", SweepWindow},
        UnplugCase{"SplitSweep",
                   [](IOControl& io, Levels& levels) {
                     levels.assign(400, 0);
                     return io.Sweep16(200, 8, levels.data(), 1e6, 4.9e9);
                   },
                   0, 2},
        UnplugCase{"SupplyCheck", [](IOControl& io, Levels&) { return io.CheckSupply(); }, 3},
        UnplugCase{"CalibrationRead", [](IOControl& io, Levels&) { return io.ReadCalibration(); }},
        UnplugCase{"CalibrationWrite", [](IOControl& io, Levels&) { return io.WriteCalibration(); }},
        UnplugCase{"ProbeValue",
                   [](IOControl& io, Levels&) {
                     bool probeOk = false;
                     return io.ShowValue(1.5, probeOk) && probeOk;
                   }}),
    [](const testing::TestParamInfo<UnplugCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace withsim
