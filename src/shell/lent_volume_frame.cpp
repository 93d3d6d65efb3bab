/*
 * Lends the main window's single volume frame to a search screen. Borrow reparents, places, shows
 * and enables the frame and routes its changes to the borrower's callback. GiveBack detaches,
 * hides and disables it and drops the callback. Every call does nothing while VolumeFrame is null,
 * and Volume then reports 0.
 */
#include "src/shell/lent_volume_frame.h"

#include "src/spectrum/volumeframeunit.h"

namespace {
// Far enough to put the knob at its left end (volume 0).
constexpr int kParkDistance = -300;
}  // namespace

void LentVolumeFrame::Borrow(QWidget* screen, int x, int y, std::function<void(std::uint8_t volume)> onChange) {
  if (VolumeFrame == nullptr) return;
  VolumeFrame->move(x, y);
  VolumeFrame->setParent(screen);
  VolumeFrame->show();
  VolumeFrame->Enable();
  VolumeFrame->Update();
  // The wrapper drops the frame pointer and accepts an empty callback.
  VolumeFrame->OnChange = [change = std::move(onChange)](std::uint8_t volume, TVolumeFrame*) {
    if (change) change(volume);
  };
}

void LentVolumeFrame::GiveBack() {
  if (VolumeFrame == nullptr) return;
  VolumeFrame->setParent(nullptr);
  VolumeFrame->hide();
  VolumeFrame->OnChange = nullptr;
  VolumeFrame->Disable();
}

void LentVolumeFrame::Park() {
  if (VolumeFrame != nullptr) VolumeFrame->MoveSlider(kParkDistance);
}

std::uint8_t LentVolumeFrame::Volume() const { return VolumeFrame != nullptr ? VolumeFrame->Volume : 0; }

LentVolumeFrame& LentVolumeFrame::Instance() {
  static LentVolumeFrame lent;
  return lent;
}
