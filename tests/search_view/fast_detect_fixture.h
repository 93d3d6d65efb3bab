#pragma once
// The fast-detect screen in-process against the simulated instrument in
// instant timing: the built-in scene with the hidden bug at full strength,
// or a scene of the test's own.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "harness/fast_detect/fast_detect_world.h"
#include "platform/core/critical_section.h"
#include "tests/support/temp_folder.h"

class ResultPanel;

namespace searchtest {

// What a result panel says.
struct PanelLine {
  std::string sender;
  std::string kind;
  double mhz = 0;
};

class FastDetectScreenTest : public testing::Test, protected fastdetectworld::FastDetectWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A scene of transmitter sections in place of the built-in one.
  void LoadScene(const std::string& scene);
  TFastDetectFrame& Frame() const { return *frame_; }
  // Serves the main thread until `done` holds (checked under DeviceLock).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 120000);
  // Serves the main thread until neither the scan nor the search runs.
  bool WaitForCycleEnd();
  // Lets the scan end and the search start, then keeps the search at its
  // first instrument step while the returned lock is held.
  std::unique_lock<platform::CriticalSection> HoldSearchAtItsStart();
  // Waits, without serving the main thread (so the search's end is not
  // handed over), until the running search has confirmed a candidate.
  bool WaitForSearchAlarm();
  std::vector<PanelLine> Panels() const;
  // The panel whose frequency lies within 0.2 MHz of `mhz`, or null.
  ResultPanel* PanelAt(double mhz) const;
  std::string Caption() const;

  testsupport::TempFolder folder_;
};

}  // namespace searchtest
