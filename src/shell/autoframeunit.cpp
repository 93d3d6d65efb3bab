/*
 * Builds the Auto menu's three search screens and maps its five buttons to them: 1 is fast
 * detection, 4 is the mobile-band screen and 5 is the sound-sample screen, while 2 and 3 only make
 * the shown screens leave. Each switch makes the other shown screens leave before the chosen one
 * enters. Render-window mouse input reaches only the mobile-band screen. Showing the menu
 * highlights button 1, enters fast detection and hands that screen the main list view and scroll
 * box.
 */
#include "src/shell/autoframeunit.h"

#include "platform/core/timer.h"
#include "platform/ui/image_button.h"
#include "src/shell/orvex_iv_unit.h"

namespace {

template <typename Screen>
void LeaveIfShown(Screen& screen) {
  if (!screen.isHidden()) screen.Leave();
}

}  // namespace

TAutoFrame::TAutoFrame(QWidget* owner) : TMenuFrame(owner, "AutoFrame", 2, 5) {
  FastDetectFrame = CreateScreen<TFastDetectFrame>();
  // ResizeTimer is a global that can be null, so the lambda checks it on each call.
  FastDetectFrame->StartResizeTimer = [] {
    if (ResizeTimer != nullptr) ResizeTimer->SetEnabled(true);
  };
  MobilFrame = CreateScreen<TMobilFrame>();
  USilentFrame = CreateScreen<TUSilentFrame>();
  // Buttons 2, 3 and 5 start disabled, which leaves 1 and 4 clickable.
  for (int k : {2, 3, 5}) Button(k)->setEnabled(false);
}

void TAutoFrame::ShowFrame() {
  ClearFrameButtonsHighlight();
  Highlight(1);
  show();
  FastDetectFrame->Enter();
  // These are assigned after Enter, again on every show.
  FastDetectFrame->ListView = MainListView;
  FastDetectFrame->ScrollBox = ScrollBox;
}

void TAutoFrame::HideFrame() {
  USilentFrame->Leave();
  MobilFrame->Leave();
  FastDetectFrame->Leave();
  hide();
}

void TAutoFrame::OnButton(int k) {
  switch (k) {
    case 1:
      LeaveIfShown(*MobilFrame);
      LeaveIfShown(*USilentFrame);
      FastDetectFrame->Enter();
      break;
    case 2:
    case 3:
      LeaveIfShown(*FastDetectFrame);
      LeaveIfShown(*MobilFrame);
      LeaveIfShown(*USilentFrame);
      break;
    case 4:
      LeaveIfShown(*FastDetectFrame);
      LeaveIfShown(*USilentFrame);
      MobilFrame->Enter();
      break;
    case 5:
      LeaveIfShown(*FastDetectFrame);
      LeaveIfShown(*MobilFrame);
      USilentFrame->Enter();
      break;
    default: break;
  }
}

void TAutoFrame::OnRenderWinMouseDown(int button, int shift, int x, int y) {
  MobilFrame->OnRenderWinMouseDown(button, shift, x, y);
}

void TAutoFrame::OnRenderWinMouseUp(int button, int shift, int x, int y) {
  MobilFrame->OnRenderWinMouseUp(button, shift, x, y);
}

void TAutoFrame::OnRenderWinMouseMove(int shift, int x, int y) { MobilFrame->OnRenderWinMouseMove(shift, x, y); }
