/*
 * Lends the one set of shared control frames to a spectrum view and takes them back, and forwards
 * each frequency query and command straight to the frequency frame. Borrow re-parents each frame
 * at its fixed place, enables it and installs the view's callbacks. GiveBack reverses this,
 * parking the volume first when asked. Frames are never deleted here; only their parent changes.
 */
#include "src/spectrum/uanalyzerframeunit_controls.h"

#include "src/spectrum/freqcontrolframeunit.h"
#include "src/spectrum/updownframeunit.h"
#include "src/spectrum/volumeframeunit.h"

namespace {
// Where the spectrum views put the frames.
constexpr int kFrequencyX = 8, kUpDownX = 420, kVolumeX = 590, kFramesY = 8;
// Far enough to park the volume knob at its left end (volume 0).
constexpr int kParkVolume = -300;
}  // namespace

void LendFrame(QWidget& frame, QWidget* view, int x, int y) {
  frame.move(x, y);
  // Moved before re-parenting so it appears in place. setParent hides a widget, hence the show
  // that follows.
  frame.setParent(view);
  frame.show();
}

void TakeBackFrame(QWidget& frame) {
  frame.setParent(nullptr);
  frame.hide();
}

SharedControlFrames::SharedControlFrames(TFreqControlFrame* frequency, TUpDownFrame* upDown, TVolumeFrame* volume)
    : frequency_(frequency), upDown_(upDown), volume_(volume) {}

void SharedControlFrames::Borrow(QWidget* view, const Callbacks& callbacks) {
  LendFrame(*frequency_, view, kFrequencyX, kFramesY);
  frequency_->OnChange = callbacks.OnFreqChange;
  frequency_->Enable();
  LendFrame(*upDown_, view, kUpDownX, kFramesY);
  upDown_->OnUpDown = callbacks.OnUpDown;
  upDown_->EnableButtons();
  LendFrame(*volume_, view, kVolumeX, kFramesY);
  volume_->Enable();
  volume_->Update();
  // The volume frame reports the new volume together with itself. The view's callback takes only
  // the volume, and an empty callback is skipped.
  volume_->OnChange = [change = callbacks.OnVolumeChange](std::uint8_t volume, TVolumeFrame*) {
    if (change) change(volume);
  };
}

void SharedControlFrames::GiveBack(bool parkVolume) {
  TakeBackFrame(*frequency_);
  frequency_->Disable();
  TakeBackFrame(*upDown_);
  upDown_->DisableButtons();
  // Parking comes before OnChange is cleared, so any report of the move still reaches the view's
  // callback.
  if (parkVolume) volume_->MoveSlider(kParkVolume);
  TakeBackFrame(*volume_);
  volume_->OnChange = nullptr;
  volume_->Disable();
}

double SharedControlFrames::Center() const { return frequency_->Center; }
double SharedControlFrames::Span() const { return frequency_->Span; }
double SharedControlFrames::Start() const { return frequency_->Start; }
double SharedControlFrames::Stop() const { return frequency_->Stop; }
double SharedControlFrames::MaxFrequency() const { return frequency_->MaxFrequency; }
void SharedControlFrames::SetRange(bool limited) { frequency_->SetRange(limited); }
void SharedControlFrames::SetCenter(double mhz) { frequency_->SetCenter(mhz); }
bool SharedControlFrames::CenterAt(double mhz) { return frequency_->CenterAt(mhz); }
void SharedControlFrames::SetSpan(double mhz) { frequency_->SetSpan(mhz); }
void SharedControlFrames::SpanStepUp() { frequency_->SpanStepUp(); }
void SharedControlFrames::SpanStepDown() { frequency_->SpanStepDown(); }
void SharedControlFrames::StepUp() { frequency_->StepUp(); }
void SharedControlFrames::StepDown() { frequency_->StepDown(); }

int SharedControlFrames::TakeLastButton() {
  // Read and reset, so a button press is handed out once: after StepUp this returns 1, and the
  // next call returns 0.
  const int button = frequency_->LastButton;
  frequency_->LastButton = 0;
  return button;
}

std::uint8_t SharedControlFrames::Volume() const { return volume_->Volume; }
