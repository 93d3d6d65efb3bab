#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// The shared control frames (frequency, up/down, volume) as the spectrum
// view uses them: the view borrows them on Enter, reads and sets the
// frequency window through them and gives them back on Leave. The main
// window lends the one set of frames through an implementation of this.
class AnalyzerControls {
 public:
  // The view's operations that the frames call back.
  struct Callbacks {
    std::function<void()> OnFreqChange;
    std::function<void(int up)> OnUpDown;
    std::function<void(std::uint8_t volume)> OnVolumeChange;
  };

  virtual ~AnalyzerControls() = default;

  // Re-parents the frames into `view` (frequency (8, 8), up/down (420, 8),
  // volume (590, 8)), shows and enables them and installs the callbacks.
  virtual void Borrow(QWidget* view, const Callbacks& callbacks) = 0;
  // Un-parents, hides and disables the frames and clears the volume's
  // callback; with `parkVolume` the volume goes to 0 first (reported once
  // more). The frequency and up/down callbacks stay until the next view
  // replaces them.
  virtual void GiveBack(bool parkVolume) = 0;

  // The frequency window in MHz.
  virtual double Center() const = 0;
  virtual double Span() const = 0;
  virtual double Start() const = 0;
  virtual double Stop() const = 0;
  virtual double MaxFrequency() const = 0;
  // Highest frequency and span 5000 MHz when limited, else 15000 MHz.
  virtual void SetRange(bool limited) = 0;
  virtual void SetCenter(double mhz) = 0;
  // A jump to a peak (TFreqControlFrame::CenterAt); true when the centre moved.
  virtual bool CenterAt(double mhz) = 0;
  virtual void SetSpan(double mhz) = 0;
  virtual void SpanStepUp() = 0;
  virtual void SpanStepDown() = 0;
  // Half-span moves of the frequency frame's Up and Down buttons.
  virtual void StepUp() = 0;
  virtual void StepDown() = 0;
  // The frame's last button (1 Up, 2 Down, 0 none), set back to 0.
  virtual int TakeLastButton() = 0;

  virtual std::uint8_t Volume() const = 0;
};

// Re-parents a lent frame into `view` at (x, y) and shows it.
void LendFrame(QWidget& frame, QWidget* view, int x, int y);
// Takes a lent frame back out of the view: no parent, hidden.
void TakeBackFrame(QWidget& frame);

class TFreqControlFrame;
class TUpDownFrame;
class TVolumeFrame;

// The one set of shared control frames as the spectrum view borrows them.
// The frames stay owned by whoever made them (the main window); the view
// is only their parent between Borrow and GiveBack.
class SharedControlFrames : public AnalyzerControls {
 public:
  SharedControlFrames(TFreqControlFrame* frequency, TUpDownFrame* upDown, TVolumeFrame* volume);

  void Borrow(QWidget* view, const Callbacks& callbacks) override;
  void GiveBack(bool parkVolume) override;

  double Center() const override;
  double Span() const override;
  double Start() const override;
  double Stop() const override;
  double MaxFrequency() const override;
  void SetRange(bool limited) override;
  void SetCenter(double mhz) override;
  bool CenterAt(double mhz) override;
  void SetSpan(double mhz) override;
  void SpanStepUp() override;
  void SpanStepDown() override;
  void StepUp() override;
  void StepDown() override;
  int TakeLastButton() override;
  std::uint8_t Volume() const override;

 private:
  TFreqControlFrame* frequency_;
  TUpDownFrame* upDown_;
  TVolumeFrame* volume_;
};
