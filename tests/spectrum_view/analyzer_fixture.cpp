/*
 * Implements the analyzer fixture's helpers. Peak searches run over the overview buffer or the
 * narrow buffer, waits poll until a peak or a fully swept window appears, and a direct write puts
 * an unclamped window into the frequency frame and fires its change handler. Each helper reads the
 * running mode's buffers through the view.
 */
#include "tests/spectrum_view/analyzer_fixture.h"

#include <algorithm>

#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"

namespace spectrumtest {

// Searches bins around - radius up to around + radius of the overview levels.
int AnalyzerViewTest::WidePeakBin(int around, int radius) const {
  return PeakIn(*view_->OverviewBuffer, around - radius, around + radius);
}

// Searches all narrow points from 0 up to kNarrowPoints.
int AnalyzerViewTest::NarrowPeakPoint() const {
  return PeakIn(*view_->NarrowBuffer, 0, TUAnalyzerFrame::kNarrowPoints);
}

// Both waits look at row 0 of the display.
bool AnalyzerViewTest::WaitForWidePeak(int expected, int tolerance) {
  return WaitForWideRowPeak(*view_, 0, expected, tolerance);
}

bool AnalyzerViewTest::WaitForNarrowPeak(int expected, int tolerance) {
  return WaitForNarrowRowPeak(*view_, 0, expected, tolerance);
}

// Writes Start and Stop with no limits, then calls OnChange as a user edit would. For example,
// centre 100 and span 1000 give start -400 and stop 600.
void AnalyzerViewTest::ReportUnlimitedWindow(double centre, double span) {
  frequency_.Center = centre;
  frequency_.Span = span;
  frequency_.Start = centre - span / 2;
  frequency_.Stop = frequency_.Start + span;
  frequency_.OnChange();
}

// The wide mode checks the overview display's current FirstIndex..LastIndex, and the narrow mode
// checks all narrow points. A point counts as swept once its level is above 0.
bool AnalyzerViewTest::WaitForSweptWindow() {
  const bool wide = view_->WideRunning();
  const NormalBuffer& levels = wide ? *view_->OverviewBuffer : *view_->NarrowBuffer;
  const int first = wide ? static_cast<int>(view_->OverviewDisplay->FirstIndex) : 0;
  const int last = wide ? static_cast<int>(view_->OverviewDisplay->LastIndex) : TUAnalyzerFrame::kNarrowPoints;
  return WaitUntil([&] {
    // all_of treats last as an end pointer, so the range is [first, last).
    return std::all_of(&levels.Values[first], &levels.Values[last], [](float level) { return level > 0; });
  });
}

}  // namespace spectrumtest
