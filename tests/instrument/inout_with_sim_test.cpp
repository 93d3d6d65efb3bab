// The instrument code against the simulated instrument, loaded by name from
// beside the test as the program loads it from its own folder.
#include <gtest/gtest.h>

#include "src/instrument/inout.h"
#include "tests/sim/sim_library.h"
#include "tests/support/temp_folder.h"

namespace {

class InoutWithSimTest : public testing::Test {
 protected:
  void SetUp() override { simtest::LoadTestScene("", folder_.Path()); }

  testsupport::TempFolder folder_;
};

TEST_F(InoutWithSimTest, BindsTheSimulatorTheTestSteers) {
  IOControl hardware(0);
  ASSERT_TRUE(hardware.IsPresent());
  ASSERT_TRUE(hardware.Init());
  const std::uint32_t callsBefore = simtest::Library().State().calls;
  EXPECT_TRUE(hardware.IsPresent());
  EXPECT_GT(simtest::Library().State().calls, callsBefore);

  simtest::Library().SetFault("unplugged", 1);
  EXPECT_FALSE(hardware.IsPresent());
}

}  // namespace
