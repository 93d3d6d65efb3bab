/*
 * Places both mode displays in one rectangle and styles them from the look: wide style for the
 * overview, narrow for the spectrum.
 */
#include "src/spectrum/two_row_view.h"

#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"

TwoRowView::TwoRowView(QWidget* owner, const AnalyzerHost& host, const AnalyzerViewLook& look)
    : LevelsView(owner, host, look) {
  CreateModeDisplays({20, 60, 1004, 760}, 50, 200);
  OverviewDisplay->Style = look.WideStyle;
  SpectrumDisplay->Style = look.NarrowStyle;
}
