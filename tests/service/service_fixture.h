#pragma once
// The service screens in-process: a host widget as the display form, the
// instrument bound to the simulator beside the tests (instant timing), an
// INI file and program folder of their own, and the process-wide objects
// the main window would make. Message boxes are answered by the test.

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "harness/common/program_globals.h"
#include "platform/ui/message_box.h"
#include "sim/usb2.h"
#include "tests/support/temp_folder.h"

namespace servicetest {

class ServiceTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new scene (keys of [scene] first, then sections) for the next steps.
  void LoadScene(const std::string& scene);
  // Serves the main thread until `done` holds.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
  SimState Sim() const;
  // The simulator's 256 EEPROM bytes, and a PIC filter slot's 18 bytes as
  // its EEPROM file keeps them.
  std::vector<std::uint8_t> Eeprom() const;
  std::vector<std::uint8_t> FilterSlot(int slot) const;
  // One of the EEPROM's calibration floats (0 DDS clock, 1 reference).
  float EepromCalibration(int index) const;

  testsupport::TempFolder folder_;
  QWidget host_;
  harness::ProgramGlobals globals_;
  // Message boxes shown, and the answer every box gets.
  std::vector<std::string> boxes_;
  platform::MessageResult answer_ = platform::MessageResult::Yes;
};

}  // namespace servicetest
