#include "src/shell/fingerunit.h"

#include "platform/ui/image_button.h"

TFingerFrame::TFingerFrame(QWidget* owner) : TMenuFrame(owner, "FingerFrame", 6, 5) {
  UFingerFrame = CreateScreen<TUFingerFrame>();
  UFingerCompareFrame = CreateScreen<TUFingerCompareFrame>();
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

void TFingerFrame::OnRenderWinMouseDown(int button, int shift, int x, int y) {
  UFingerFrame->OnRenderWinMouseDown(button, shift, x, y);
}

void TFingerFrame::OnRenderWinMouseUp(int button, int shift, int x, int y) {
  UFingerFrame->OnRenderWinMouseUp(button, shift, x, y);
}

void TFingerFrame::OnRenderWinMouseMove(int shift, int x, int y) { UFingerFrame->OnRenderWinMouseMove(shift, x, y); }
