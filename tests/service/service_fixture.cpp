/*
 * Gives each service test a fresh process-wide setup. SetUp resets the simulator and loads an
 * empty scene into the temporary folder. It makes that folder the program folder, with its own log
 * list and INI service, builds the program globals on the host widget and routes message boxes
 * into boxes_. TearDown frees the globals, then undoes the rest. The other helpers read the
 * simulator's state, its EEPROM and the EEPROM file in the folder.
 */
#include "tests/service/service_fixture.h"

#include <cstring>
#include <mutex>

#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"
#include "src/services/app_dir.h"
#include "src/services/iniservice.h"
#include "src/services/log.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace servicetest {

void ServiceTest::SetUp() {
  simtest::Library().Reset();
  LoadScene("");
  // AppDir is set before IniService is built from it.
  AppDir = folder_.Path();
  LogList = new LogLines;
  Ini = new IniService(AppDir);
  std::string error;
  ASSERT_TRUE(globals_.Make(error, host_, nullptr)) << error;
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  MeasureState = 0;
  platform::SetMessagePresenter([this](const std::string& text, const std::string& caption, platform::MessageButtons) {
    boxes_.push_back(caption + ": " + text);
    return answer_;
  });
  host_.show();
}

void ServiceTest::TearDown() {
  EXPECT_TRUE(globals_.Free(60000));
  platform::SetMessagePresenter(nullptr);
  delete Ini;
  Ini = nullptr;
  delete LogList;
  LogList = nullptr;
  DeviceOk = false;
  MeasureState = 0;
}

void ServiceTest::LoadScene(const std::string& scene) { simtest::LoadTestScene(scene, folder_.Path()); }

bool ServiceTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        // The condition runs under DeviceLock, so it reads buffers that the workers fill under the
        // same lock.
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

SimState ServiceTest::Sim() const { return simtest::Library().State(); }

std::vector<std::uint8_t> ServiceTest::Eeprom() const {
  std::vector<std::uint8_t> bytes(256);
  simtest::Library().ReadEeprom(bytes.data());
  return bytes;
}

std::vector<std::uint8_t> ServiceTest::FilterSlot(int slot) const {
  const std::string file = folder_.ReadFile("eeprom.bin");
  // 544 is 256 EEPROM bytes plus 16 slots of 18 bytes; slot 2, for example, starts at byte 292.
  if (file.size() != 544) return {};
  const auto* first = reinterpret_cast<const std::uint8_t*>(file.data()) + 256 + 18 * slot;
  return std::vector<std::uint8_t>(first, first + 18);
}

float ServiceTest::EepromCalibration(int index) const {
  const std::vector<std::uint8_t> bytes = Eeprom();
  float value = 0;
  // Index 0 reads bytes 30 to 33 and index 1 bytes 34 to 37, in host byte order.
  std::memcpy(&value, &bytes[30 + 4 * index], sizeof value);
  return value;
}

}  // namespace servicetest
