// Scene files (keys, units, errors that name file, line and key) and the
// EEPROM kept in its file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

class SceneEepromTest : public SimTest {
 protected:
  void SetUp() override { Load(""); }

  // Writes the text to the temp folder, loads it by path and returns the library's result, 1 on
  // success and 0 on failure. The zeroed buffer leaves the message empty if the library writes
  // none.
  int LoadFile(const std::string& name, const std::string& text, std::string* message) {
    folder_.WriteFile(name, text);
    char buffer[512] = {};
    int ok = lib_.LoadScene(folder_.File(name).c_str(), buffer, sizeof(buffer));
    *message = buffer;
    return ok;
  }

  // Command 32 with the address answers one byte; a failed exchange records a test failure and
  // returns 0.
  uint8_t ReadEepromByte(uint8_t address) {
    uint8_t value = 0;
    EXPECT_TRUE(pic_.Send({32, address}) && pic_.Read(&value, 1));
    return value;
  }

};

// A scene that must fail and the ":line: key" text its error must contain.
struct BadScene {
  const char* text;
  const char* where;  // expected after the file name
};

TEST_F(SceneEepromTest, BadSceneFileNamesFileLineAndKey) {
  const BadScene cases[] = {
      {"[transmitter a]\nfrequency = abc\n", ":2: key 'frequency'"},
      {"[scene]\ntimming = instant\n", ":2: key 'timming'"},
      {"; no frequency\n[transmitter a]\nlevel = 3\n", ":2: key 'frequency'"},
      {"[transmitter a]\nfrequency = 1 MHz\nkind = laser\n", ":3: key 'kind'"},
      {"[transmitter a]\nfrequency = 5 s\n", ":2: key 'frequency'"},
      {"[scene]\nsupply = 300\n", ":2: key 'supply'"},
      {"[scene]\nseed = 1\nseed = 2\n", ":3: key 'seed'"},
      {"[faults]\nsilent_chips = 0x26, 200\n", ":2: key 'silent_chips'"},
      {"[probe]\nsource = nobody\n", ":2: key 'source'"},
      {"[bogus]\n", ":1: section 'bogus'"},
      {"[scene]\njust words\n", ":2: key 'just words'"},
  };
  for (const BadScene& c : cases) {
    std::string message;
    EXPECT_EQ(LoadFile("bad.ini", c.text, &message), 0) << c.text;
    // The message must hold the full path immediately followed by the line and key.
    EXPECT_NE(message.find(folder_.File("bad.ini") + c.where), std::string::npos)
        << c.text << " gave: " << message;
  }
  std::string message;
  // A missing file fails even with no message buffer and a size of 0.
  EXPECT_EQ(lib_.LoadScene(folder_.File("missing.ini").c_str(), nullptr, 0), 0);
  (void)message;
}

// Values carry their units or none: GHz, kHz, Hz, dB, s and ms all appear.
TEST_F(SceneEepromTest, EveryDocumentedKeyIsAccepted) {
  std::string message;
  EXPECT_EQ(LoadFile("all.ini",
                     "[scene]\ntiming = instant\ntime_scale = 2\nseed = 7\nfloor_noise = 0.5 dB\n"
                     "clock_error = 10 Hz\nreference_error = -3 kHz\nlow_oscillator_error = 1\n"
                     "high_oscillator_error = -1\nlo_feedthrough = 40 dB\nvlf_feedthrough = 20\n"
                     "test_signal = 30 dB\nsupply = 160\ntemperature_a = 40\ntemperature_b = 30\n"
                     "echo_delay = 5\nspeaker_coupling = 0.3\neeprom_file = all.bin\n"
                     "[transmitter t]\nfrequency = 0.5 GHz\nlevel = 20 dB\nkind = digital\nvlf = 0\n"
                     "input1 = 0 dB\ninput2 = -2 dB\ninput3 = -4 dB\nstart = 1 s\nstop = 900 ms\n"
                     "repeat = 0\nharmonic = -20 dB\nburst_period = 10 ms\nduty = 0.5\naudio_gain = 1\n"
                     "[probe]\nsource = t\nperiod = 10 s\nfar = -20 dB\n"
                     "[faults]\nunplugged = no\nunplug_at_time = -1\nunplug_after_calls = 0\n"
                     "silent_chips = 0x24\nprobe_absent = 0\nkey_pressed = 0\nheadphones = 0\n"
                     "low_supply = 0\nover_temperature = 0\neeprom_blank = 0\nparin_timeout = 0\n"
                     "stall_timeouts = 0\nrefused_command = 0\nunreadable_slot = -1\n"
                     "usb_error = 0\n",
                     &message),
            1)
      << message;
}

// The good scene also shows a comment after a value on the same line.
TEST_F(SceneEepromTest, FailedLoadKeepsThePreviousScene) {
  std::string message;
  ASSERT_EQ(LoadFile("good.ini",
                     "[scene]\ntiming = instant\neeprom_file = e.bin\n"
                     "[transmitter c]\nfrequency = 1 GHz ; a carrier\nlevel = 30 dB\n",
                     &message), 1) << message;
  ASSERT_EQ(LoadFile("bad.ini", "[transmitter c]\nfrequency = x\n", &message), 0);
  // Spectrum set-up, IF filter 3, then tuning to the good scene's 1 GHz carrier; a peak above 180
  // in the window shows that scene still holds.
  ASSERT_TRUE(pic_.InitSpectrumMode() && pic_.SelectIfFilter(3) && pic_.SetFrequency(1e9));
  bool ok = false;
  std::vector<uint8_t> levels = pic_.Sweep10Mhz(&ok);
  ASSERT_TRUE(ok);
  EXPECT_GT(levels[ArgMax(levels)], 180);
  // The relative EEPROM file lies beside the scene file.
  ASSERT_TRUE(pic_.Send({33, 200, 9}));
  EXPECT_TRUE(std::filesystem::exists(folder_.File("e.bin")));
}

// Addresses 30 to 45 hold the four corrections as floats in the order the scene keys list them; 17
// and 18 hold 127 and 168.
TEST_F(SceneEepromTest, FreshEepromHoldsSonarSetupAndCorrections) {
  Load("clock_error = 12.5 Hz\nreference_error = -250 Hz\nlow_oscillator_error = 3 Hz\n"
       "high_oscillator_error = -4 Hz\n");
  EXPECT_EQ(ReadEepromByte(17), 127);
  EXPECT_EQ(ReadEepromByte(18), 168);
  const float expected[4] = {12.5f, -250.0f, 3.0f, -4.0f};
  uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = ReadEepromByte(static_cast<uint8_t>(30 + i));
  EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);  // little-endian floats
}

// The state before the writes is kept so the counters are checked as differences.
TEST_F(SceneEepromTest, WritesPersistInTheFileAndSurviveAReload) {
  const std::string path = folder_.File("eeprom.bin");
  const SimState before = lib_.State();
  ASSERT_TRUE(pic_.Send({33, 17, 69}) && pic_.Send({33, 18, 70}));
  // Command 13, slot 4, then 18 data bytes 100 to 117.
  std::vector<uint8_t> slot = {13, 4};
  for (int i = 0; i < 18; ++i) slot.push_back(static_cast<uint8_t>(100 + i));
  ASSERT_TRUE(pic_.Send(slot));
  // The state counts the writes: two bytes, one slot.
  EXPECT_EQ(lib_.State().eeprom_writes - before.eeprom_writes, 2u);
  EXPECT_EQ(lib_.State().slot_writes - before.slot_writes, 1u);
  // 256 EEPROM bytes plus 16 slots of 18 bytes: 544 in all.
  EXPECT_EQ(std::filesystem::file_size(path), 256u + 16 * 18);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // Another EEPROM, then back: the file's contents return.
  ASSERT_EQ(lib_.SetEepromFile(folder_.File("other.bin").c_str()), 1);
  EXPECT_EQ(ReadEepromByte(17), 127);
  ASSERT_EQ(lib_.SetEepromFile(path.c_str()), 1);
  EXPECT_EQ(ReadEepromByte(17), 69);
  EXPECT_EQ(ReadEepromByte(18), 70);
  ASSERT_TRUE(pic_.Send({14, 4}));
  bool ok = false;
  std::vector<uint8_t> back = pic_.ReadBytes(18, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), slot.begin() + 2));
  // A file of the wrong size is refused, not overwritten.
  folder_.WriteFile("short.bin", "abc");
  // Three bytes is not a valid EEPROM size: the call returns 0 and the file keeps its contents.
  EXPECT_EQ(lib_.SetEepromFile(folder_.File("short.bin").c_str()), 0);
  EXPECT_EQ(folder_.ReadFile("short.bin"), "abc");
}

// A folder, an endless device or a pipe named as the EEPROM file is left
// alone: the EEPROM starts fresh and lives in memory, and nothing throws
// out of the library or reads without end.
TEST_F(SceneEepromTest, AnEepromFileThatIsNoRegularFileIsLeftAlone) {
  const std::string pipe = folder_.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A folder, an endless device and a pipe; each is accepted by the scene but refused by
  // SetEepromFile.
  for (const std::string& path : {folder_.Path(), std::string("/dev/zero"), pipe}) {
    const std::string scene = "[scene]\ntiming = instant\neeprom_file = " + path + "\n";
    char message[512] = {};
    ASSERT_EQ(lib_.LoadSceneText(scene.c_str(), "scene", message, sizeof message), 1) << path << ": " << message;
    EXPECT_EQ(ReadEepromByte(17), 127) << path;
    ASSERT_TRUE(pic_.Send({33, 17, 69})) << path;
    EXPECT_EQ(ReadEepromByte(17), 69) << path;
    EXPECT_EQ(lib_.SetEepromFile(path.c_str()), 0) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.File("pipe.tmp")));
}

// The error message must name the path that could not be loaded.
TEST_F(SceneEepromTest, ASceneFileThatIsNoRegularFileFailsToLoad) {
  for (const std::string& path : {folder_.Path(), std::string("/dev/zero")}) {
    char message[512] = {};
    EXPECT_EQ(lib_.LoadScene(path.c_str(), message, sizeof message), 0) << path;
    EXPECT_NE(std::string(message).find(path), std::string::npos) << message;
  }
}

// A blank EEPROM reads 0xFF everywhere yet still takes writes.
TEST_F(SceneEepromTest, BlankEepromReadsAllOnes) {
  Load("[faults]\neeprom_blank = 1\n");
  EXPECT_EQ(ReadEepromByte(17), 0xFF);
  EXPECT_EQ(ReadEepromByte(30), 0xFF);
  ASSERT_TRUE(pic_.Send({33, 17, 69}));
  EXPECT_EQ(ReadEepromByte(17), 69);
}

}  // namespace
}  // namespace simtest
