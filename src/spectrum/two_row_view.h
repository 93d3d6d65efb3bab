#pragma once

#include "src/spectrum/analyzer_view.h"

// What the difference and the max-hold view share: two rows per point in a
// digital buffer of each mode (input A and B, or the last sweep and the
// highest level since the last reset), drawn by one narrow and one wide
// display at the same place.
class TwoRowView : public LevelsView<DigitalBuffer> {
 public:
  TwoRowView(QWidget* owner, const AnalyzerHost& host, const AnalyzerViewLook& look);
};
