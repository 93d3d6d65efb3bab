/*
 * Builds the Fingerprint menu's recording and comparison screens and switches between them on
 * buttons 1 and 2. The recording screen alone gets the program's one lent volume frame. Both
 * screens get a starter for the global resize timer. Mouse input goes only to the recording
 * screen, while RenderBarGraphs reaches both. Unlike the other menus, showing this one does not
 * reset the button highlights.
 */
#include "src/shell/fingerunit.h"

#include "platform/core/timer.h"
#include "platform/ui/image_button.h"
#include "src/shell/lent_volume_frame.h"
#include "src/shell/orvex_iv_unit.h"

namespace {

void StartResizeTimer() {
  // ResizeTimer can be null, so it is checked on each call.
  if (ResizeTimer != nullptr) ResizeTimer->SetEnabled(true);
}

}  // namespace

TFingerFrame::TFingerFrame(QWidget* owner) : TMenuFrame(owner, "FingerFrame", 6, 5) {
  UFingerFrame = CreateScreen<TUFingerFrame>();
  UFingerFrame->VolumeControl = &LentVolumeFrame::Instance();
  UFingerFrame->StartResizeTimer = StartResizeTimer;
  UFingerCompareFrame = CreateScreen<TUFingerCompareFrame>();
  UFingerCompareFrame->StartResizeTimer = StartResizeTimer;
  // Buttons 2 to 5 are hidden, so only button 1 is visible.
  for (int k = 2; k <= 5; ++k) Button(k)->hide();
}

void TFingerFrame::ShowFrame() {
  show();
  UFingerFrame->Enter();
}

void TFingerFrame::HideFrame() {
  UFingerFrame->Leave();
  UFingerCompareFrame->Leave();
  hide();
}

void TFingerFrame::OnButton(int k) {
  if (k == 1) {
    UFingerCompareFrame->Leave();
    UFingerFrame->Enter();
  } else if (k == 2) {
    UFingerFrame->Leave();
    UFingerCompareFrame->Enter();
  }
}

void TFingerFrame::RenderBarGraphs() {
  UFingerFrame->RenderBarGraphs();
  UFingerCompareFrame->RenderBarGraphs();
}

void TFingerFrame::OnRenderWinMouseDown(int button, int shift, int x, int y) {
  UFingerFrame->OnRenderWinMouseDown(button, shift, x, y);
}

void TFingerFrame::OnRenderWinMouseUp(int button, int shift, int x, int y) {
  UFingerFrame->OnRenderWinMouseUp(button, shift, x, y);
}

void TFingerFrame::OnRenderWinMouseMove(int shift, int x, int y) { UFingerFrame->OnRenderWinMouseMove(shift, x, y); }
