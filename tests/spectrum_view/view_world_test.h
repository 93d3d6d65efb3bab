#pragma once
// A test on the analyzer views' world (harness/spectrum_view): the simulated
// instrument with instant timing, the process-wide objects, the lent frames
// and the spectrum view; further views are added by the tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness/spectrum_view/analyzer_world.h"
#include "src/spectrum/uaudioframeunit.h"
#include "src/spectrum/udiffframeunit.h"
#include "src/spectrum/udigitalframeunit.h"
#include "src/spectrum/uintensityframeunit.h"
#include "src/spectrum/umaxholdframeunit.h"
#include "tests/support/temp_folder.h"

namespace spectrumtest {

// Scene text of one steady carrier 30 dB above the floor.
std::string Carrier(double mhz);
// The narrow point that shows `mhz` with the window at `centreMHz`.
int NarrowPoint(double centreMHz, double mhz);
inline constexpr int kBinsPerMHz = 20;
// Mouse as the main window hands it on: buttons and held-button bits.
inline constexpr int kLeft = 0, kRight = 1, kLeftHeld = 8, kRightHeld = 16;

// The point of the highest level within from..to (-1 for an empty range).
int PeakIn(const NormalBuffer& levels, int from, int to);
// True when `peak` lies within `tolerance` of `expected` and stands out of
// the floor at `floorPoint`.
bool StandsOut(const NormalBuffer& levels, int peak, int expected, int tolerance, int floorPoint);

class ViewWorldTest : public testing::Test, protected spectrumworld::AnalyzerWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new scene for the next sweeps.
  void LoadScene(const std::string& scene);
  // The tuning that a view takes on Enter, in MHz.
  void SetTuning(double centreMHz, double spanMHz);
  // Serves the main thread until `done` holds (checked under DeviceLock).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
  static bool SymbolShown(const StdDisplay& display, int symbol);
  // Moves the volume knob from its left end to volume 200.
  void TurnVolumeUp();
  // The up/down frame's step up (1) or down (0), as the user presses it.
  void PressUpDown(int up) { upDown_.OnUpDown(up); }
  bool FramesBorrowedBy(const QWidget* view) const { return frequency_.parentWidget() == view; }

  // A row of a view's narrow levels or overview shows a peak within
  // `tolerance` of the point or bin `expected`.
  bool WaitForNarrowRowPeak(const AnalyzerView& view, int row, int expected, int tolerance = 3);
  bool WaitForWideRowPeak(const AnalyzerView& view, int row, int expected, int tolerance = 20);

  testsupport::TempFolder folder_;
};

// The world with one further view of type View.
template <class View>
class OneViewTest : public ViewWorldTest {
 protected:
  void SetUp() override {
    ViewWorldTest::SetUp();
    if (!HasFatalFailure()) view = &AddView<View>();
  }
  View* view = nullptr;
};

}  // namespace spectrumtest
