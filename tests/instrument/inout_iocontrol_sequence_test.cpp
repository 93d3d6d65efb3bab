/*
 * Checks the full transfer sequences of the mode set-ups against traces assembled from shared
 * fragments. It also checks that every chained operation stops at its first failed transfer. The
 * unplug test first runs an operation to completion to count its calls. It then repeats the
 * operation with the fake device unplugged after each count, expecting failure and at most one
 * presence check after the failing call.
 */
#include <functional>
#include <ostream>

#include "tests/instrument/inout_fixture.h"

namespace testsupport {
namespace {

// One 0B packet for each DDS index from 0 to 5.
const std::vector<std::string> kResetAllDds = {"par 0B 00 C0 00", "par 0B 00 C0 01", "par 0B 00 C0 02",
                                               "par 0B 00 C0 03", "par 0B 00 C0 04", "par 0B 00 C0 05"};
// The same three packets that TuneOscillatorLow sends in the tuning test.
const std::vector<std::string> kTuneOscillatorLow = {"par 0B 20 00 01", "par 0B 77 B4 01", "par 0B 4F E0 01"};
// SelectIfFilter(1)'s writes, where 0x50 is the 80 of its second pot write.
const std::vector<std::string> kIfFilter1 = {"i2c 22: 09", "i2c 23: 09", "i2c 2D: 00 00", "i2c 2D: 80 50"};
// The three packets that SetDds4(27.3e6) sends in the tuning test, sent to index 4 and then again
// to index 5.
const std::vector<std::string> kSecondIntermediates = {"par 0B 20 00 04", "par 0B 42 8F 04", "par 0B 55 D7 04",
                                                       "par 0B 20 00 05", "par 0B 42 8F 05", "par 0B 55 D7 05"};

// Concatenates the fragments in order, so an expected trace reads as the sequence of steps.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(InoutTest, SpectrumModeSetUp) {
  ASSERT_TRUE(io.InitSpectrumMode());
  EXPECT_EQ(Trace(usb), Join({kResetAllDds, {"par 13", "par 11 01 00 04 00", "i2c 20: FF", "i2c 21: 08"},
                              kTuneOscillatorLow, kIfFilter1, {"i2c 26: FF", "par 02 00"}, kSecondIntermediates}));
}

// Differs from SpectrumModeSetUp only by writing 0x0A instead of 0x08 to 0x21. The extra 0x02 is
// the value the low band leaves in ControlBits.
TEST_F(InoutTest, SpectrumModeBSetUp) {
  ASSERT_TRUE(io.InitSpectrumModeB());
  EXPECT_EQ(Trace(usb), Join({kResetAllDds, {"par 13", "par 11 01 00 04 00", "i2c 20: FF", "i2c 21: 0A"},
                              kTuneOscillatorLow, kIfFilter1, {"i2c 26: FF", "par 02 00"}, kSecondIntermediates}));
}

// Uses IF filter 4 (pot values 0xCD = 205 and 0xB4 = 180) and writes 0x7F to 0x26, the
// SetSwitch26(true) value. It has no oscillator or second-DDS steps.
TEST_F(InoutTest, LowFrequencyModeSetUp) {
  ASSERT_TRUE(io.InitLowFrequencyMode());
  EXPECT_EQ(Trace(usb), Join({kResetAllDds,
                              {"i2c 22: 04", "i2c 23: 04", "i2c 2D: 00 CD", "i2c 2D: 80 B4", "i2c 26: 7F",
                               "par 02 00"}}));
}

// Operations that chain several transfers, each with replies enough for a
// full run.
struct ChainCase {
  const char* name;
  std::function<bool(IOControl&)> call;
  // Bytes queued for the fake's parallel reads before each run.
  Bytes replies;
  // How many leading calls of a full run are steps whose failure counts;
  // 0 for all. (The supply check ignores the results of its last steps.)
  int checkedCalls = 0;
  friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
};

class UnpluggedMidSequenceTest : public InoutTest, public ::testing::WithParamInterface<ChainCase> {
 protected:
  // The calls up to and including the first failed one, plus the presence
  // check that an I2C failure makes.
  static void ExpectNothingAfterTheFirstFailure(const std::vector<UsbCall>& calls) {
    // Finds the index of the first call that did not succeed; the assertion requires that one
    // exists.
    std::size_t failed = 0;
    while (failed < calls.size() && calls[failed].ok) ++failed;
    ASSERT_LT(failed, calls.size()) << "no call failed";
    // After the failure, only the presence check may follow, and the size check allows at most one
    // call of any kind.
    for (std::size_t i = failed + 1; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].entry, FakeUsbDevicePresent) << "call " << i << " after the failure at " << failed;
    }
    EXPECT_LE(calls.size(), failed + 2);
  }
};

TEST_P(UnpluggedMidSequenceTest, StopsAtTheFirstFailure) {
  const ChainCase& c = GetParam();
  usb.QueueParIn(c.replies);
  ASSERT_TRUE(c.call(io)) << "the full run must succeed";
  // With checkedCalls at 0, every call of the full run counts. CheckSupply limits the count to 13,
  // so the unplug point never falls only on steps whose results it ignores.
  const int callsInFullRun = c.checkedCalls > 0 ? c.checkedCalls : static_cast<int>(usb.Calls().size());
  ASSERT_GT(callsInFullRun, 1);

  // Unplugging after every few calls keeps the run time reasonable for the
  // sequences with settling times.
  const int stride = callsInFullRun > 40 ? callsInFullRun / 20 : 1;
  for (int after = 0; after < callsInFullRun; after += stride) {
    SCOPED_TRACE("unplugged after " + std::to_string(after) + " calls");
    // The replies are queued again because the previous run consumed them.
    usb.Reset();
    usb.QueueParIn(c.replies);
    usb.UnplugAfter(after);
    EXPECT_FALSE(c.call(io));
    ExpectNothingAfterTheFirstFailure(usb.Calls());
  }
}

// One reply byte for each read in CheckSupply's run.
const Bytes kSupplyReplies = MakeBytes({200, 82, 60});

INSTANTIATE_TEST_SUITE_P(
    Chains, UnpluggedMidSequenceTest,
    ::testing::Values(
        ChainCase{"SpectrumMode", [](IOControl& c) { return c.InitSpectrumMode(); }, {}},
        ChainCase{"SpectrumModeB", [](IOControl& c) { return c.InitSpectrumModeB(); }, {}},
        ChainCase{"LowFrequencyMode", [](IOControl& c) { return c.InitLowFrequencyMode(); }, {}},
        ChainCase{"InitAudio", [](IOControl& c) { return c.InitAudio(); }, {}},
        ChainCase{"RampVolumeUp", [](IOControl& c) { return c.RampVolumeUp(20); }, {}},
        // Select 3, read; twice select the source, select 2, read.
        ChainCase{"CheckSupply", [](IOControl& c) { return c.CheckSupply(); }, kSupplyReplies, 3 + 5 + 5},
        ChainCase{"CalibrateReference", [](IOControl& c) { return c.CalibrateReference(); }, Bytes(500, 200)},
        ChainCase{"CrossingSweep",
                  [](IOControl& c) {
                    // From the low band, so the sweep's unchecked band preset writes nothing.
                    c.HighBand = 0;
                    // One level per point. Starting at 4.9 GHz with 1 MHz steps, the sweep crosses
                    // 5 GHz and makes two transfers.
                    std::uint8_t levels[200];
                    return c.Sweep(200, 6, levels, 1e6, 4.9e9);
                  },
                  Bytes(200, 1)},
        ChainCase{"ShowValue",
                  [](IOControl& c) {
                    bool probeOk = false;
                    return c.ShowValue(1.5, probeOk);
                  },
                  {}},
        ChainCase{"ReadCalibration", [](IOControl& c) { return c.ReadCalibration(); }, Bytes(16, 0)},
        ChainCase{"WriteCalibration", [](IOControl& c) { return c.WriteCalibration(); }, {}},
        ChainCase{"LoadFilterSettings", [](IOControl& c) { return LoadFilterSettings(c, 2); }, Bytes(36, 7)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testsupport
