#include "src/spectrum/two_row_view.h"

#include <QLabel>

#include "src/display/display_std.h"

TwoRowView::TwoRowView(QWidget* owner, const AnalyzerHost& host, const AnalyzerViewLook& look)
    : AnalyzerView(owner, host, look) {
  Image->setGeometry(1, 8, 508, 100);
  auto levels = std::make_unique<DigitalViewLevels>();
  NarrowBuffer = levels->Narrow;
  DragBuffer = levels->Drag;
  WideBuffer = levels->Wide;
  SetLevels(std::move(levels));
  CreateModeDisplays({20, 60, 1004, 760}, 50, 200);
  OverviewDisplay->Style = look.WideStyle;
  SpectrumDisplay->Style = look.NarrowStyle;
}
