// End to end: the library loaded by its name from the program folder, the
// program's link-up sequence, a tuning to the 433.92 MHz bug with the words
// of the tuning arithmetic, its peak in a 10 MHz sweep and its tones in a
// play-and-record.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/sim/pic_client.h"
#include "tests/sim/sim_library.h"
#include "tests/sim/tone_analysis.h"
#include "tests/support/temp_folder.h"

namespace simtest {
namespace {

std::string ProgramFolder() {
  std::string path = USB2_LIBRARY_PATH;
  return path.substr(0, path.find_last_of('/') + 1);
}

TEST(LinkUpTest, DefaultSceneAnswersTheProgramsLinkUpAndShowsTheBug) {
  SimLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Open(ProgramFolder() + "libusb2.so", &error)) << error;
  testsupport::TempFolder folder;
  // The built-in scene, with instant timing and a private EEPROM file.
  lib.Reset();
  lib.SetInstant(1);
  ASSERT_EQ(lib.SetEepromFile(folder.File("eeprom.bin").c_str()), 1);
  PicClient pic(lib);

  // Link polling: Init, ParInit(8), serial lines on port 0 bit 0.
  ASSERT_TRUE(lib.Init(0));
  ASSERT_TRUE(lib.ParInit(0, 8));
  ASSERT_TRUE(lib.SetIODir(0, 0, 1) && lib.SetIOState(0, 0, 0) && lib.SetIOState(0, 0, 1) &&
              lib.SetIODir(0, 0, 0));
  // The start sequence.
  ASSERT_TRUE(lib.DevicePresent(0) && lib.Init(0));
  ASSERT_TRUE(lib.SetIODir(0, 1, 1) && lib.SetIOState(0, 1, 1));
  ASSERT_TRUE(lib.ParInit(0, 8));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(pic.ResetDds(i));
  ASSERT_TRUE(pic.I2cWrite(0x70, {3, 0x80}));
  for (auto [reg, value] : {std::pair{0, 0}, {7, 0}, {2, 63}, {5, 16}, {6, 16}})
    ASSERT_TRUE(pic.I2cWrite(0x40, {static_cast<uint8_t>(reg), static_cast<uint8_t>(value)}));
  ASSERT_TRUE(pic.I2cWrite(0x74, {6, 0, 0}));
  ASSERT_TRUE(pic.SetHighBand(false));
  ASSERT_TRUE(pic.ReadCalibration());
  ASSERT_TRUE(pic.I2cWrite(0x22, {0xFF}));
  bool ok = false;
  ASSERT_TRUE(pic.Send({5}));
  std::vector<uint8_t> version = pic.ReadBytes(2, &ok);
  ASSERT_TRUE(ok);
  EXPECT_NE(version[0] * 256 + version[1], 0);
  EXPECT_TRUE(lib.State().serial_line);

  // Spectrum mode, tuned to the bug.
  ASSERT_TRUE(pic.InitSpectrumMode());
  ASSERT_TRUE(pic.SetFrequency(433.92e6));
  EXPECT_EQ(lib.State().pll_word, pic.PllWord((433.92e6 + 5e9) / 256));
  EXPECT_NEAR(lib.State().receive_frequency, 433.92e6, 50.0);
  std::vector<uint8_t> levels = pic.Sweep10Mhz(&ok);
  ASSERT_TRUE(ok);
  const int top = levels[ArgMax(levels)];
  int first = ArgMax(levels), last = first;
  while (last + 1 < 1000 && levels[last + 1] == top) ++last;
  EXPECT_GT(top, 180);
  EXPECT_NEAR((first + last) / 2, 499, 3);

  // Its tones come back.
  ASSERT_TRUE(StoreSound(pic, SearchTones(), 0));
  ASSERT_TRUE(pic.SetVolume(180));
  std::vector<uint16_t> samples = PlayAndRecord(pic, 120, &ok);
  ASSERT_TRUE(ok);
  for (int k = 0; k < kToneCount; ++k)
    EXPECT_TRUE(ToneHeard(FindTonePeak(&samples[k * kToneSamples], 50.0), 1200 + 200 * k)) << k;
}

}  // namespace
}  // namespace simtest
