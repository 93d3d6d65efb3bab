#pragma once
// The spectrum view in-process: its own host widget as display form and
// main window, the simulated instrument with instant timing, and the
// process-wide objects the main window would make.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness/spectrum_view/analyzer_world.h"
#include "tests/support/temp_folder.h"

namespace spectrumtest {

// Scene text of one steady carrier 30 dB above the floor.
std::string Carrier(double mhz);
// The narrow point that shows `mhz` with the window at `centreMHz`.
int NarrowPoint(double centreMHz, double mhz);
inline constexpr int kBinsPerMHz = 20;
// Mouse as the main window hands it on: buttons and held-button bits.
inline constexpr int kLeft = 0, kRight = 1, kLeftHeld = 8, kRightHeld = 16;

class AnalyzerViewTest : public testing::Test, protected spectrumworld::AnalyzerWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new scene for the next sweeps.
  void LoadScene(const std::string& scene);
  // The tuning that the view takes on Enter, in MHz.
  void SetTuning(double centreMHz, double spanMHz);
  // Serves the main thread until `done` holds (checked under DeviceLock).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
  // The bin of the highest level of the overview within `radius` bins of
  // `around` (the instrument's own line at 0 Hz stays outside).
  int WidePeakBin(int around, int radius) const;
  // The point of the highest level of the narrow sweep.
  int NarrowPeakPoint() const;
  // Waits until the highest level near `expected` (a bin or a point) lies
  // within `tolerance` of it and stands out of the floor.
  bool WaitForWidePeak(int expected, int tolerance = 20);
  bool WaitForNarrowPeak(int expected, int tolerance = 3);
  // Waits until every shown point of the running mode has been swept.
  bool WaitForSweptWindow();
  bool SymbolShown(const StdDisplay& display, int symbol) const;

  // The shared frames as the user works them.
  void PressUpDown(int up) { upDown_.OnUpDown(up); }
  // Moves the volume knob from its left end to volume 200.
  void TurnVolumeUp();
  bool FramesBorrowed() const { return frequency_.parentWidget() == view_.get(); }
  // A window that a frame without limits would report (start below 0 or
  // stop above the range), reported as a change.
  void ReportUnlimitedWindow(double centre, double span);

  testsupport::TempFolder folder_;
};

}  // namespace spectrumtest
