#include "src/shell/locateframeunit.h"

#include <array>

TLocateFrame::TLocateFrame(QWidget* owner) : TMenuFrame(owner, "LocateFrame", 3, 3) {
  USonarFrame = CreateScreen<TUSonarFrame>();
  FieldLocateFrame = CreateScreen<TFieldLocateFrame>();
  UDigFieldLocateFrame = CreateScreen<TUDigFieldLocateFrame>();
}

void TLocateFrame::ShowFrame() {
  show();
  ClearFrameButtonsHighlight();
  Highlight(1);
  USonarFrame->Enter();
}

void TLocateFrame::HideFrame() {
  hide();
  FieldLocateFrame->Leave();
  USonarFrame->Leave();
  UDigFieldLocateFrame->Leave();
}

void TLocateFrame::OnButton(int k) {
  const std::array<TPendingScreen*, 3> views{USonarFrame, FieldLocateFrame, UDigFieldLocateFrame};
  if (k < 1 || k > 3) return;
  for (TPendingScreen* view : views) {
    if (view != views[k - 1]) view->Leave();
  }
  views[k - 1]->Enter();
}
