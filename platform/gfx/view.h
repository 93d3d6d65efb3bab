#pragma once

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLWidget>
#include <QPointF>

namespace platform::gfx {

// The window a device presents to: it shows the last presented frame
// stretched over its whole area. Child widgets (labels, panels) lie on top.
// Mouse positions map back to the device's back buffer by the same scale.
// The view shows frames once it has been shown (a view never shown has no
// context that shares the device's frames).
class View : public QOpenGLWidget, protected QOpenGLFunctions_3_3_Core {
 public:
  explicit View(QWidget* parent = nullptr);
  ~View() override;

  // Called by the device's present: the texture holding the finished
  // frame, and the back-buffer size it stands for.
  void ShowFrame(unsigned texture, int width, int height);
  // A position on this widget in back-buffer pixels.
  QPointF ToBackBuffer(QPointF widgetPosition) const;

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void ReleaseGl();

  unsigned frame_ = 0;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  unsigned program_ = 0;
  unsigned vao_ = 0;
  bool ready_ = false;
  QMetaObject::Connection contextGone_;
};

}  // namespace platform::gfx
