/*
 * Records how a screen borrows the volume control and builds the two fingerprint screens with
 * their resize timers counted. Turn calls the borrowed callback only while lent, because GiveBack
 * clears it.
 */
#include "harness/finger/finger_world.h"

namespace fingerworld {

void RecordedVolume::Borrow(QWidget* screen, int x, int y, std::function<void(std::uint8_t)> onChange) {
  parent_ = screen;
  x_ = x;
  y_ = y;
  onChange_ = std::move(onChange);
}

void RecordedVolume::GiveBack() {
  parent_ = nullptr;
  onChange_ = nullptr;
}

// Parking is a turn to 0, so the borrower's callback fires when it is lent.
void RecordedVolume::Park() { Turn(0); }

void RecordedVolume::Turn(std::uint8_t volume) {
  volume_ = volume;
  if (onChange_) onChange_(volume);
}

bool FingerWorld::Build(std::string& error, platform::gfx::View* screen) {
  if (!globals_.Make(error, host_, screen)) return false;
  panel_.resize(744, 240);
  frame_ = std::make_unique<TUFingerFrame>(&panel_);
  // Only the fingerprint frame is given the volume control; the compare frame is not.
  frame_->VolumeControl = &volume_;
  frame_->StartResizeTimer = [this] { ++resizeRequests_; };
  compare_ = std::make_unique<TUFingerCompareFrame>(&panel_);
  compare_->StartResizeTimer = [this] { ++resizeRequests_; };
  host_.show();
  panel_.show();
  return true;
}

bool FingerWorld::Dismantle(int timeoutMs) {
  // Both screens leave before either one is freed.
  if (frame_) frame_->Leave();
  if (compare_) compare_->Leave();
  frame_.reset();
  compare_.reset();
  return globals_.Free(timeoutMs);
}

}  // namespace fingerworld
