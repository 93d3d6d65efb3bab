#pragma once
// The spectrum view in-process: its own host widget as display form and
// main window, the simulated instrument with instant timing, and the
// process-wide objects the main window would make.

#include "tests/spectrum_view/view_world_test.h"

namespace spectrumtest {

class AnalyzerViewTest : public ViewWorldTest {
 protected:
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

  // The shared frames as the user works them.
  bool FramesBorrowed() const { return FramesBorrowedBy(view_.get()); }
  // A window that a frame without limits would report (start below 0 or
  // stop above the range), reported as a change.
  void ReportUnlimitedWindow(double centre, double span);
};

}  // namespace spectrumtest
