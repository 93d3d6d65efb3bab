#pragma once
// The search screens in-process: a host widget as display form, a panel as
// the main window's user panel, the volume frame the main window lends, the
// simulated instrument with instant timing and the process-wide objects the
// main window would make.

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <string>

#include "harness/common/program_globals.h"
#include "tests/support/temp_folder.h"

namespace searchtest {

// Mouse as the main window hands it on: the held left button's bit.
inline constexpr int kLeftHeld = 8;

class SearchScreenTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new scene (sections) with instant timing.
  void LoadScene(const std::string& scene);
  // Serves the main thread until `done` holds (checked under DeviceLock).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
  // An INI file in the test's folder as the program's settings.
  void UseIni();

  QWidget host_;   // the display form
  QWidget panel_;  // the main window's user panel
  testsupport::TempFolder folder_;
  harness::ProgramGlobals globals_;
};

}  // namespace searchtest
