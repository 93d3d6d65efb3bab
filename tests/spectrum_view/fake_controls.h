#pragma once

#include "src/spectrum/uanalyzerframeunit_controls.h"

namespace spectrumtest {

// The shared control frames as far as the spectrum view sees them: the
// frequency window with its limits, span steps and half-span moves, the
// up/down and volume callbacks.
class FakeControls : public AnalyzerControls {
 public:
  void Borrow(QWidget* view, const Callbacks& callbacks) override;
  void GiveBack() override;

  double Center() const override { return center_; }
  double Span() const override { return span_; }
  double Start() const override { return center_ - span_ / 2; }
  double Stop() const override { return Start() + span_; }
  double MaxFrequency() const override { return kMax; }
  void SetCenter(double mhz) override;
  void SetSpan(double mhz) override;
  void SpanStepUp() override;
  void SpanStepDown() override;
  void StepUp() override;
  void StepDown() override;
  int TakeLastButton() override;
  std::uint8_t Volume() const override { return volume_; }

  // As a press on the up/down frame's buttons.
  void PressUpDown(int up) { if (callbacks_.OnUpDown) callbacks_.OnUpDown(up); }
  // As the volume slider moved; reported to the holder.
  void MoveVolume(std::uint8_t volume);
  // A centre typed in without the frame's limit (the range edits allow it).
  void ForceCenter(double mhz) { center_ = mhz; Changed(); }

  bool Borrowed() const { return view_ != nullptr; }

  static constexpr double kMax = 15000;

 private:
  void Changed() { if (callbacks_.OnFreqChange) callbacks_.OnFreqChange(); }

  Callbacks callbacks_;
  QWidget* view_ = nullptr;
  double center_ = 500;
  double span_ = 1000;
  int lastButton_ = 0;
  std::uint8_t volume_ = 0;
};

}  // namespace spectrumtest
