#include "src/shell/fingerunit.h"

#include "platform/core/timer.h"
#include "platform/ui/image_button.h"
#include "src/search/lent_volume_control.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/spectrum/volumeframeunit.h"

namespace {

// The main window's one volume frame, lent to the fingerprint zoom. It holds
// nothing of its own: one for the program.
class LentVolumeFrame final : public LentVolumeControl {
 public:
  void Borrow(QWidget* screen, int x, int y, std::function<void(std::uint8_t volume)> onChange) override {
    if (VolumeFrame == nullptr) return;
    VolumeFrame->move(x, y);
    VolumeFrame->setParent(screen);
    VolumeFrame->show();
    VolumeFrame->Enable();
    VolumeFrame->Update();
    VolumeFrame->OnChange = [change = std::move(onChange)](std::uint8_t volume, TVolumeFrame*) {
      if (change) change(volume);
    };
  }
  void GiveBack() override {
    if (VolumeFrame == nullptr) return;
    VolumeFrame->setParent(nullptr);
    VolumeFrame->hide();
    VolumeFrame->OnChange = nullptr;
    VolumeFrame->Disable();
  }
};

void StartResizeTimer() {
  if (ResizeTimer != nullptr) ResizeTimer->SetEnabled(true);
}

}  // namespace

TFingerFrame::TFingerFrame(QWidget* owner) : TMenuFrame(owner, "FingerFrame", 6, 5) {
  static LentVolumeFrame lentVolume;
  UFingerFrame = CreateScreen<TUFingerFrame>();
  UFingerFrame->VolumeControl = &lentVolume;
  UFingerFrame->StartResizeTimer = StartResizeTimer;
  UFingerCompareFrame = CreateScreen<TUFingerCompareFrame>();
  UFingerCompareFrame->StartResizeTimer = StartResizeTimer;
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
