// Modules against the simulated instrument: the supply and temperature check
// and the sonar probe's LED bar and display.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "platform/core/locale_format.h"
#include "tests/instrument/inout_with_sim_fixture.h"

namespace withsim {
namespace {

// A temperature comes back through one analog byte: 4.2 / 255 x 100 degrees
// per step.
constexpr double kTemperatureStep = 1.65;
// Bit of State().mux_flags that follows io_.AuxOutput.
constexpr std::uint8_t kAuxFlag = 0x04;

// The scene is loaded and the fault, if set, is raised to 1. CheckSupply must then return good and
// store supply and both temperatures, each temperature within one step.
struct SupplyCase {
  const char* name;
  std::string scene;
  const char* fault;
  std::uint8_t supply;
  double temperatureA;
  double temperatureB;
  bool good;
  friend void PrintTo(const SupplyCase& c, std::ostream* os) { *os << c.name; }
};

class SupplyWithSimTest : public InoutWithSimTest, public testing::WithParamInterface<SupplyCase> {};

TEST_P(SupplyWithSimTest, ReportsWhatTheInstrumentMeasures) {
  const SupplyCase& c = GetParam();
  Load(c.scene);
  if (c.fault != nullptr) SetFault(c.fault, 1);
  // Channel 1 is selected first, so the test can see CheckSupply put it back afterwards.
  ASSERT_TRUE(io_.SelectChannel(1));

  EXPECT_EQ(io_.CheckSupply(), c.good);
  EXPECT_EQ(io_.SupplyLevel, c.supply);
  EXPECT_NEAR(io_.TemperatureA, c.temperatureA, kTemperatureStep);
  EXPECT_NEAR(io_.TemperatureB, c.temperatureB, kTemperatureStep);
  EXPECT_EQ(State().analog_channel, 1) << "the channel selected before comes back";
  EXPECT_EQ(io_.MuxSelection, 14);
}

// 135 is the lowest supply accepted and 134 is refused; Overheated stays good, so in these rows
// the temperatures do not decide the result.
INSTANTIATE_TEST_SUITE_P(
    Supplies, SupplyWithSimTest,
    testing::Values(SupplyCase{"Default", "", nullptr, 172, 38, 34, true},
                    SupplyCase{"Measured", "supply = 150\ntemperature_a = 55\ntemperature_b = 41\n", nullptr, 150,
                               55, 41, true},
                    SupplyCase{"LowestGood", "supply = 135\n", nullptr, 135, 38, 34, true},
                    SupplyCase{"JustBelow", "supply = 134\n", nullptr, 134, 38, 34, false},
                    SupplyCase{"LowSupplyFault", "", "low_supply", 120, 38, 34, false},
                    SupplyCase{"Overheated", "", "over_temperature", 172, 88, 34, true}),
    [](const testing::TestParamInfo<SupplyCase>& info) { return std::string(info.param.name); });

// The power module's temperature drives the auxiliary output with a
// hysteresis: on above 80 degrees, off below 70, unchanged between.
TEST_F(InoutWithSimTest, PowerModuleTemperatureSwitchesTheAuxiliaryOutput) {
  struct Step {
    const char* scene;
    const char* fault;
    bool aux;
  };
  // io_ keeps AuxOutput across Load, so the rows build on each other: 75 from off stays off, the
  // over-temperature fault (88 degrees, as in the Overheated row) switches it on, 75 again keeps
  // it on, and 60 turns it off.
  const Step steps[] = {{"temperature_a = 75\n", nullptr, false},
                        {"temperature_a = 75\n", "over_temperature", true},
                        {"temperature_a = 75\n", nullptr, true},
                        {"temperature_a = 60\n", nullptr, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.scene) + (step.fault != nullptr ? step.fault : ""));
    Load(step.scene);
    if (step.fault != nullptr) SetFault(step.fault, 1);
    ASSERT_TRUE(io_.CheckSupply());
    EXPECT_EQ(io_.AuxOutput, step.aux);
    EXPECT_EQ((State().mux_flags & kAuxFlag) != 0, step.aux);
  }
}

TEST_F(InoutWithSimTest, LedBarLightsTheRequestedCount) {
  // Pairs of requested count and lit LEDs: up to 32 are shown, 33 lights none, and 17 afterwards
  // shows that the bar recovers.
  const std::pair<unsigned, int> counts[] = {{0, 0}, {1, 1}, {9, 9}, {31, 31}, {32, 32}, {33, 0}, {17, 17}};
  for (auto [n, lit] : counts) {
    SCOPED_TRACE(n);
    bool probeOk = false;
    ASSERT_TRUE(io_.ShowBar(n, probeOk));
    EXPECT_TRUE(probeOk);
    EXPECT_EQ(State().led_count, lit);
  }
}

TEST_F(InoutWithSimTest, DisplayShowsTheValueText) {
  const std::string decimal(1, platform::LocaleDecimalSeparator());
  // Values are shown with two decimals and the locale's separator: 9.994 gives 9.99, 12 gives +err
  // and -0.1 gives -err.
  const std::pair<double, std::string> values[] = {
      {1.5, "1" + decimal + "50"}, {0, "0" + decimal + "00"}, {9.994, "9" + decimal + "99"},
      {12, "+err"},                {-0.1, "-err"},            {7.25, "7" + decimal + "25"}};
  for (const auto& [value, text] : values) {
    SCOPED_TRACE(value);
    bool probeOk = false;
    ASSERT_TRUE(io_.ShowValue(value, probeOk));
    EXPECT_TRUE(probeOk);
    EXPECT_EQ(std::string(State().display_text), text);
  }
}

// Without the probe its chips do not acknowledge: the operations still
// succeed while the instrument is connected, report the probe's absence and
// leave the probe as it was.
TEST_F(InoutWithSimTest, MissingProbeIsReportedAndNothingChanges) {
  bool probeOk = false;
  ASSERT_TRUE(io_.ShowBar(12, probeOk) && probeOk);
  ASSERT_TRUE(io_.ShowValue(3.5, probeOk) && probeOk);
  // Snapshot of the probe before the fault, used to show that the failed operations change
  // nothing.
  const SimState before = State();

  SetFault("probe_absent", 1);
  EXPECT_TRUE(io_.ShowBar(30, probeOk));
  EXPECT_FALSE(probeOk);
  EXPECT_TRUE(io_.ShowValue(1.25, probeOk));
  EXPECT_FALSE(probeOk);
  EXPECT_EQ(State().calls - before.calls, 4u) << "each stops at its first unacknowledged write";
  EXPECT_EQ(State().led_count, before.led_count);
  EXPECT_STREQ(State().display_text, before.display_text);

  // Once the fault is cleared, the same call lights all 30.
  SetFault("probe_absent", 0);
  EXPECT_TRUE(io_.ShowBar(30, probeOk));
  EXPECT_TRUE(probeOk);
  EXPECT_EQ(State().led_count, 30);
}

}  // namespace
}  // namespace withsim
