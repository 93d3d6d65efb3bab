/*
 * Stands in for the shared analyzer controls: a view borrows them with its callbacks, the setters
 * cap the centre at kMax and hold the span within 1..kMax, and every window change is reported
 * through OnFreqChange. Half-span steps record their button for TakeLastButton to hand out once.
 */
#include "tests/spectrum_view/fake_controls.h"

#include <algorithm>
#include <cmath>

#include "src/shell/language_scale_step.h"

namespace spectrumtest {

void FakeControls::Borrow(QWidget* view, const Callbacks& callbacks) {
  view_ = view;
  callbacks_ = callbacks;
}

void FakeControls::GiveBack() {
  // The volume drops to 0 while OnVolumeChange is still set, so the holder hears the reset before
  // the callback is cleared.
  MoveVolume(0);
  callbacks_.OnVolumeChange = nullptr;
  view_ = nullptr;
}

void FakeControls::SetCenter(double mhz) {
  center_ = std::min(mhz, kMax);
  Changed();
}

void FakeControls::SetSpan(double mhz) {
  span_ = std::clamp(mhz, 1.0, kMax);
  Changed();
}

void FakeControls::SpanStepUp() {
  if (span_ < kMax) SetSpan(RoundToScaleStep(true, span_));
}

void FakeControls::SpanStepDown() {
  if (span_ > 1) SetSpan(RoundToScaleStep(false, span_));
}

void FakeControls::StepUp() {
  // Centre 14200 with span 1000 gives 14700, whose top 15200 passes kMax, so the centre becomes
  // 14500.
  double x = center_ + span_ / 2;
  if (x + span_ / 2 > kMax) x = kMax - span_ / 2;
  center_ = x;
  lastButton_ = 1;
  Changed();
}

void FakeControls::StepDown() {
  double x = center_ - span_ / 2;
  // Written as a negation so a NaN also falls back; centre 500 with span 1000 gives 0, whose
  // bottom -500 is below 0, so the centre becomes 500.
  if (!(x - span_ / 2 >= 0)) x = span_ / 2;
  center_ = x;
  lastButton_ = 2;
  Changed();
}

int FakeControls::TakeLastButton() {
  // Resetting to 0 reports each press only once.
  const int button = lastButton_;
  lastButton_ = 0;
  return button;
}

void FakeControls::MoveVolume(std::uint8_t volume) {
  volume_ = volume;
  if (callbacks_.OnVolumeChange) callbacks_.OnVolumeChange(volume);
}

}  // namespace spectrumtest
