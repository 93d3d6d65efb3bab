#pragma once
// The locating screens in-process against the simulated instrument in
// instant timing, on a host widget standing for the display form, with the
// process-wide objects the main window would make.

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "harness/common/program_globals.h"
#include "tests/sim/sim_library.h"
#include "tests/support/temp_folder.h"

struct SimState;

namespace locatetest {

class LocateScreenTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A scene of the test's own in place of the built-in one.
  void LoadScene(const std::string& scene);
  // Makes a screen on the user panel, as its menu does.
  template <typename Screen>
  std::unique_ptr<Screen> Make() {
    auto screen = std::make_unique<Screen>(&panel_);
    screen->setGeometry(panel_.rect());
    screen->StartResizeTimer = [this] { ++resizeRequests_; };
    return screen;
  }
  // Serves the main thread until `done` holds (checked under DeviceLock).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
  // Serves the main thread until `count` more passes of a worker.
  template <typename Worker>
  bool WaitPasses(const std::shared_ptr<Worker>& worker, unsigned count) {
    if (!worker) return false;
    const unsigned target = worker->Passes.load() + count;
    return WaitUntil([&] { return worker->Passes.load() >= target || worker->Finished(); });
  }
  static SimState Sim() { return simtest::Library().State(); }

  testsupport::TempFolder folder_;
  QWidget host_;   // the display form
  QWidget panel_;  // the main window's user panel
  int resizeRequests_ = 0;
  harness::ProgramGlobals globals_;
};

}  // namespace locatetest
