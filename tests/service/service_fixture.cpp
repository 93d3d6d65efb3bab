#include "tests/service/service_fixture.h"

#include <cstring>
#include <mutex>

#include "platform/core/critical_section.h"
#include "platform/core/thread.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_text.h"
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
  AppDir = folder_.Path();
  LogList = new LogLines;
  Ini = new IniService(AppDir);
  DeviceLock = new platform::CriticalSection;
  Hardware = new IOControl(0);
  ASSERT_TRUE(Hardware->Init());
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  DeviceOk = true;
  MeasureState = 0;
  XBase = new ZXBase;
  host_.resize(1024, 768);
  DisplayForm = &host_;
  Displays = new DisplayList;
  platform::SetMessagePresenter([this](const std::string& text, const std::string& caption, platform::MessageButtons) {
    boxes_.push_back(caption + ": " + text);
    return answer_;
  });
  host_.show();
}

void ServiceTest::TearDown() {
  // Every worker must have ended before the instrument object goes.
  EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 60000));
  platform::SetMessagePresenter(nullptr);
  delete Displays;
  Displays = nullptr;
  DisplayForm = nullptr;
  delete XBase;
  XBase = nullptr;
  delete Hardware;
  Hardware = nullptr;
  delete DeviceLock;
  DeviceLock = nullptr;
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
  if (file.size() != 544) return {};
  const auto* first = reinterpret_cast<const std::uint8_t*>(file.data()) + 256 + 18 * slot;
  return std::vector<std::uint8_t>(first, first + 18);
}

float ServiceTest::EepromCalibration(int index) const {
  const std::vector<std::uint8_t> bytes = Eeprom();
  float value = 0;
  std::memcpy(&value, &bytes[30 + 4 * index], sizeof value);
  return value;
}

}  // namespace servicetest
