#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace platform::gfx {

class GlContext;
class ViewSurface;

// The window a device presents to: it shows the last presented frame
// stretched over its whole area. The frame goes straight to a native
// OpenGL window inside the view: the device's context copies its back
// buffer there and swaps, with no further composition by the toolkit.
// Child widgets (labels, panels) lie on top: each child becomes a native
// window stacked above the frame. Mouse input passes through the frame to
// the view and its children; mouse positions map back to the device's back
// buffer by the same scale. Main thread only.
class View : public QWidget {
 public:
  explicit View(QWidget* parent = nullptr);
  ~View() override;

  // Called by the device's present: `framebuffer` of `context` holds the
  // finished frame of the back-buffer size given. Copied to the window at
  // once when it is on screen, otherwise when it next gets there. A null
  // context lets the last frame go (the device goes away).
  void ShowFrame(const std::shared_ptr<GlContext>& context, unsigned framebuffer, int width, int height);
  // A position on this widget in back-buffer pixels.
  QPointF ToBackBuffer(QPointF widgetPosition) const;
  // Whether the frame window is on screen (frames reach it).
  bool OnScreen() const;
  // How many frames reached the window (each one swapped onto it).
  uint64_t FramesShown() const { return framesShown_; }
  // The last frame as the window shows it, at the view's size (for tests).
  QImage GrabFrame();

 protected:
  void childEvent(QChildEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class ViewSurface;
  void PlaceSurface();
  // Copies the current frame onto the window and swaps; false when there
  // is no frame or the window is not on screen.
  bool CopyFrameToWindow();
  // Makes the context current with the frame as read framebuffer and
  // returns the copy's filter for a target of the given size.
  unsigned SourceFilter(int targetWidth, int targetHeight) const;

  ViewSurface* surface_ = nullptr;  // owned by the container
  QWidget* container_ = nullptr;
  std::shared_ptr<GlContext> context_;
  unsigned frame_ = 0;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  uint64_t framesShown_ = 0;
};

}  // namespace platform::gfx
