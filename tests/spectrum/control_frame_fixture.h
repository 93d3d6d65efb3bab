#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>

#include "src/services/language_texts.h"
#include "src/spectrum/control_frame_skin.h"

namespace spectrumtest {

// A skin tool with the real texts and one plain-coloured picture per
// up/down button state: down normal, down pressed, up normal, up pressed.
class FakeSkinTool {
 public:
  static constexpr std::array<std::int32_t, 4> kUpDownColors{0x0000FF, 0x000080, 0x00FF00, 0x008000};

  explicit FakeSkinTool(int language = 0);

  std::string GetFreqControlText(int item) const { return texts_.GetFreqControlText(item); }
  std::string GetControlFrameText(int item) const { return texts_.GetControlFrameText(item); }
  QImage* GetUpDownImage(int button, bool pressed);

 private:
  LanguageTexts texts_;
  std::array<QImage, 4> upDown_;
};

// A skin tool in a global-style pointer that the frames read through the
// same adapter as the program's own, installed for the life of the object.
// Made() and Freed() stand for the tool's making and freeing.
class ScopedFrameSkin {
 public:
  explicit ScopedFrameSkin(int language = 0);
  ~ScopedFrameSkin();
  ScopedFrameSkin(const ScopedFrameSkin&) = delete;
  ScopedFrameSkin& operator=(const ScopedFrameSkin&) = delete;

  void Made() { current_ = &tool_; }
  void Freed() { current_ = nullptr; }

 private:
  FakeSkinTool tool_;
  FakeSkinTool* current_ = &tool_;
  GlobalSkinToolFrameSkin<FakeSkinTool> adapter_{current_};
  const ControlFrameSkin* previous_;
};

// A shown window standing in for a view that borrows a frame.
class HostView {
 public:
  HostView();
  // Re-parents the frame into the view at `place` and shows it, as a view's
  // Enter does.
  void Borrow(QWidget& frame, QPoint place);
  // Un-parents and hides the frame, as a view's Leave does.
  static void GiveBack(QWidget& frame);
  QWidget& Widget() { return widget_; }

 private:
  QWidget widget_;
};

// Mouse input as the window system delivers it to a component.
void MousePress(QWidget& target, Qt::MouseButton button, QPoint at = QPoint(2, 2));
void MouseRelease(QWidget& target, Qt::MouseButton button, QPoint at = QPoint(2, 2));
void MouseMove(QWidget& target, Qt::MouseButtons held, QPoint at);
// Press and release.
void Click(QWidget& target, Qt::MouseButton button = Qt::LeftButton);

// The colour a component fills its background with, as 0x00BBGGRR.
std::int32_t BackgroundColor(const QWidget& widget);
// The colour of a pixel of an image, as 0x00BBGGRR.
std::int32_t PixelColor(const QImage& image, int x, int y);

}  // namespace spectrumtest
