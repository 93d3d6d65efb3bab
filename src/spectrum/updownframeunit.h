#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace spectrum {
class FramePicture;
}  // namespace spectrum

// The shared up/down control (160 x 101): two picture buttons, down (left)
// and up (right), that report a left press through OnUpDown. Made once by
// the main window without a parent and lent to the views.
// Main thread only.
class TUpDownFrame : public QWidget {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 101;
  static constexpr int kDown = 0;
  static constexpr int kUp = 1;

  TUpDownFrame();
  ~TUpDownFrame() override;
  TUpDownFrame(const TUpDownFrame&) = delete;
  TUpDownFrame& operator=(const TUpDownFrame&) = delete;

  // Background, and from the skin object (kept while there is none) the
  // button pictures and the caption.
  void Update();
  void EnableButtons();
  void DisableButtons();

  // Called with kDown or kUp.
  std::function<void(int direction)> OnUpDown;

  spectrum::FramePicture* Image1 = nullptr;
  spectrum::FramePicture* Image2 = nullptr;
  spectrum::FramePicture* Image3 = nullptr;
  QLabel* Label2 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  spectrum::FramePicture* CreateButton(const char* name, int skinButton, int direction);
  // Shows the skin's picture of `skinButton` (1 down, 2 up) when there is one.
  static void ShowButtonPicture(spectrum::FramePicture& image, int skinButton, bool pressed);
  void PlaceButtons();
};

// The one up/down control, made and freed by the main window.
extern TUpDownFrame* UpDownFrame;
