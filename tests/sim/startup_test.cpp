// Start-up: the scene and the timing named by the environment are what the
// library takes when it is first called.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/sim/pic_client.h"
#include "tests/sim/sim_library.h"
#include "tests/support/temp_folder.h"

namespace simtest {
namespace {

TEST(StartupTest, EnvironmentNamesSceneAndTimingWins) {
  testsupport::TempFolder folder;
  folder.WriteFile("scene.ini",
                   "[scene]\ntiming = realtime\neeprom_file = start.bin\n"
                   "[transmitter c]\nfrequency = 1 GHz\nlevel = 30 dB\n");
  setenv("ORVEX_SIM_SCENE", folder.File("scene.ini").c_str(), 1);
  setenv("ORVEX_SIM_TIMING", "instant", 1);
  SimLibrary& lib = Library();  // first use: the library reads the environment now
  PicClient pic(lib);

  const double before = lib.SceneTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(lib.SceneTime(), before);  // instant, though the scene says real time

  ASSERT_TRUE(pic.Send({33, 40, 1}));
  EXPECT_TRUE(std::filesystem::exists(folder.File("start.bin")));
  ASSERT_TRUE(pic.InitSpectrumMode() && pic.SelectIfFilter(3) && pic.SetFrequency(1e9));
  bool ok = false;
  std::vector<uint8_t> levels = pic.Sweep10Mhz(&ok);
  ASSERT_TRUE(ok);
  EXPECT_GT(levels[ArgMax(levels)], 180);
  unsetenv("ORVEX_SIM_SCENE");
  unsetenv("ORVEX_SIM_TIMING");
}

}  // namespace
}  // namespace simtest
