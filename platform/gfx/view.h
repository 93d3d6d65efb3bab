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
// stretched over its whole area, in a native OpenGL window inside the view,
// with no further composition by the toolkit. A frame reaches it one of
// two ways: the device draws it straight onto the window (scaled to the
// window's size) and swaps, once the window is on screen; or the device
// draws it in its back buffer and hands that over, and the view copies it
// there, stretched (the first frame, and frames while the window is off
// screen; such a frame is copied again when the window is exposed). A
// frame drawn straight onto the window is not kept: an exposed window
// shows it again with the next frame. Child widgets (labels, panels) lie
// on top: each child becomes a native window stacked above the frame.
// Mouse input passes through the frame to the view and its children; mouse
// positions map back to the device's back buffer by the same scale. Main
// thread only.
class View : public QWidget {
 public:
  explicit View(QWidget* parent = nullptr);
  ~View() override;

  // Called by the device's present: `framebuffer` of `context` holds the
  // finished frame of the back-buffer size given. Copied to the window at
  // once when it is on screen, otherwise when it next gets there. A null
  // context lets the last frame go (the device goes away).
  void ShowFrame(const std::shared_ptr<GlContext>& context, unsigned framebuffer, int width, int height);
  // For the device: whether its next frame can be drawn straight onto the
  // window (the window is on screen and shows the device's frames).
  bool TakesFramesDirectly(const GlContext& context) const;
  // Makes the context current on the window with the window's framebuffer
  // bound and the viewport over all of it; its size in pixels. False when
  // the window is no longer on screen.
  bool BindWindow(int& width, int& height);
  // The frame drawn onto the window (back buffer `width` x `height`) is
  // complete: shows it.
  void SwapWindow(int width, int height);
  // A position on this widget in back-buffer pixels.
  QPointF ToBackBuffer(QPointF widgetPosition) const;
  // Whether the frame window is on screen (frames reach it).
  bool OnScreen() const;
  // How many frames reached the window (each one swapped onto it).
  uint64_t FramesShown() const { return framesShown_; }
  // The last frame as the window shows it, at the view's size (for tests);
  // a frame drawn straight onto the window only while frames are kept.
  QImage GrabFrame();
  // Keeps a copy of every frame drawn straight onto the window, for
  // GrabFrame (for tests: the copy costs as much as the frame's drawing).
  void KeepFrames(bool on) { keepFrames_ = on; }

 protected:
  void childEvent(QChildEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class ViewSurface;
  void PlaceSurface();
  // Copies the current frame onto the window and swaps; false when there
  // is no frame or the window is not on screen.
  bool CopyFrameToWindow();
  // The copy's filter for a target of the given size.
  unsigned SourceFilter(int targetWidth, int targetHeight) const;
  // The window's size in device pixels.
  QSize WindowPixels() const;
  // Whether the window is on screen and shows a device's frames.
  bool WindowShowsFrames() const;
  // Copies the window's back buffer (of `size` pixels) into the kept frame.
  void KeepWindowFrame(QSize size);
  // Reads `framebuffer`'s colour, `width` x `height` from its origin.
  QImage ReadPicture(unsigned framebuffer, int width, int height);
  void ReleaseKeptFrame();

  ViewSurface* surface_ = nullptr;  // owned by the container
  QWidget* container_ = nullptr;
  std::shared_ptr<GlContext> context_;
  unsigned frame_ = 0;  // the handed-over frame, 0 when the last one was drawn on the window
  bool keepFrames_ = false;
  unsigned keptFramebuffer_ = 0;
  unsigned keptColor_ = 0;
  QSize keptSize_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  uint64_t framesShown_ = 0;
};

}  // namespace platform::gfx
