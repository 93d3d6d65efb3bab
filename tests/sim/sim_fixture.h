#pragma once
// The fixture of the simulator suites: the loaded library, the program-side
// client and a private temp folder for the EEPROM file and scenes.

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/pic_client.h"
#include "tests/sim/sim_library.h"
#include "tests/support/temp_folder.h"

namespace simtest {

class SimTest : public ::testing::Test {
 protected:
  void Load(const std::string& scene) { LoadTestScene(scene, folder_.Path()); }

  // Command 2 then command 1: one byte of an analog channel.
  uint8_t ReadAnalog(int channel) {
    uint8_t value = 0;
    EXPECT_TRUE(pic_.SelectChannel(channel) && pic_.Send({1}) && pic_.Read(&value, 1));
    return value;
  }

  SimLibrary& lib_ = Library();
  PicClient pic_{lib_};
  testsupport::TempFolder folder_;
};

}  // namespace simtest
