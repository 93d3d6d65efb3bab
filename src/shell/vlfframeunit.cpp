/*
 * Runs the VLF menu, which switches between two screens, the VLF spectrum and the VLF sonar,
 * through menu buttons 1 and 4. Both screens get a callback that re-enables the shared
 * ResizeTimer. Mouse and wheel input from the render window is passed only to the spectrum screen.
 */
#include "src/shell/vlfframeunit.h"

#include "platform/core/timer.h"
#include "platform/ui/image_button.h"
#include "src/shell/lent_volume_frame.h"
#include "src/shell/orvex_iv_unit.h"

namespace {

// Does nothing while no ResizeTimer exists.
void StartResizeTimer() {
  if (ResizeTimer != nullptr) ResizeTimer->SetEnabled(true);
}

}  // namespace

TVlfFrame::TVlfFrame(QWidget* owner) : TMenuFrame(owner, "VlfFrame", 4, 4) {
  UVLFSpectFrame = CreateScreen<TUVLFSpectFrame>();
  UVLFSpectFrame->VolumeControl = &LentVolumeFrame::Instance();
  UVLFSpectFrame->StartResizeTimer = StartResizeTimer;
  UVLFSonarFrame = CreateScreen<TUVLFSonarFrame>();
  UVLFSonarFrame->StartResizeTimer = StartResizeTimer;
  // With buttons 2 and 3 disabled, OnButton reacts only to 1 and 4.
  Button(2)->setEnabled(false);
  Button(3)->setEnabled(false);
}

void TVlfFrame::ShowFrame() {
  show();
  ClearFrameButtonsHighlight();
  // Showing the menu always starts on the spectrum screen, with button 1 highlighted.
  Highlight(1);
  UVLFSpectFrame->Enter();
}

void TVlfFrame::HideFrame() {
  hide();
  UVLFSpectFrame->Leave();
  UVLFSonarFrame->Leave();
}

void TVlfFrame::OnButton(int k) {
  if (k == 1) {
    // Leave is called only when the other screen is currently shown.
    if (!UVLFSonarFrame->isHidden()) UVLFSonarFrame->Leave();
    UVLFSpectFrame->Enter();
  } else if (k == 4) {
    if (!UVLFSpectFrame->isHidden()) UVLFSpectFrame->Leave();
    UVLFSonarFrame->Enter();
  }
}

void TVlfFrame::OnRenderWinMouseDown(int button, int shift, int x, int y) {
  if (UVLFSpectFrame != nullptr) UVLFSpectFrame->OnRenderWinMouseDown(button, shift, x, y);
}

void TVlfFrame::OnRenderWinMouseUp(int button, int shift, int x, int y) {
  if (UVLFSpectFrame != nullptr) UVLFSpectFrame->OnRenderWinMouseUp(button, shift, x, y);
}

void TVlfFrame::OnRenderWinMouseMove(int shift, int x, int y) {
  if (UVLFSpectFrame != nullptr) UVLFSpectFrame->OnRenderWinMouseMove(shift, x, y);
}

void TVlfFrame::OnWheel(int delta) {
  if (UVLFSpectFrame != nullptr) UVLFSpectFrame->OnWheel(delta);
}
