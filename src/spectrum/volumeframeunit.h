#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace spectrum {
class FramePicture;
}  // namespace spectrum

// The shared volume control (280 x 101): a knob dragged along a scale of
// eleven bars; 0 at the left end, 60 to 240 elsewhere. Made once by the
// main window without a parent and lent to the views.
// Main thread only.
class TVolumeFrame : public QWidget {
 public:
  static constexpr int kWidth = 280;
  static constexpr int kHeight = 101;
  static constexpr int kKnobLeftEnd = 24;
  static constexpr int kKnobRightEnd = 227;
  static constexpr int kKnobTop = 38;

  TVolumeFrame();
  ~TVolumeFrame() override;
  TVolumeFrame(const TVolumeFrame&) = delete;
  TVolumeFrame& operator=(const TVolumeFrame&) = delete;

  // Background, and while the skin object exists the scale and the caption.
  void Update();
  // Moves the knob by `dx` pixels within its ends, sets Volume from its
  // place and calls OnChange.
  void MoveSlider(int dx);
  // The views call these when they take and give back the frame.
  void Enable() {}
  void Disable() {}

  std::uint8_t Volume = 0;
  std::function<void(std::uint8_t volume, TVolumeFrame* frame)> OnChange;

  spectrum::FramePicture* Image = nullptr;
  QLabel* Label2 = nullptr;
  spectrum::FramePicture* Image1 = nullptr;

 private:
  void OnImage1MouseMove(const QMouseEvent& event);
};

// The one volume control, made and freed by the main window.
extern TVolumeFrame* VolumeFrame;
