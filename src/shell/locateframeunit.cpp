/*
 * Builds the Locate menu's sonar, analog and digital field-strength screens and switches among
 * them on its three buttons. The two screens not chosen leave before the chosen one enters.
 * Showing the menu highlights button 1 and enters the sonar screen, and hiding it makes all three
 * leave.
 */
#include "src/shell/locateframeunit.h"

#include "platform/core/timer.h"
#include "src/shell/orvex_iv_unit.h"

TLocateFrame::TLocateFrame(QWidget* owner) : TMenuFrame(owner, "LocateFrame", 3, 3) {
  USonarFrame = CreateScreen<TUSonarFrame>();
  FieldLocateFrame = CreateScreen<TFieldLocateFrame>();
  UDigFieldLocateFrame = CreateScreen<TUDigFieldLocateFrame>();
  // Only the sonar and analog field screens take this resize-timer starter.
  const auto startResizeTimer = [] {
    if (ResizeTimer != nullptr) ResizeTimer->SetEnabled(true);
  };
  USonarFrame->StartResizeTimer = startResizeTimer;
  FieldLocateFrame->StartResizeTimer = startResizeTimer;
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
  if (k < 1 || k > 3) return;
  // The other two screens leave first, then the chosen one enters.
  if (k != 1) USonarFrame->Leave();
  if (k != 2) FieldLocateFrame->Leave();
  if (k != 3) UDigFieldLocateFrame->Leave();
  if (k == 1) USonarFrame->Enter();
  if (k == 2) FieldLocateFrame->Enter();
  if (k == 3) UDigFieldLocateFrame->Enter();
}
