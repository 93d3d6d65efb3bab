#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QSurfaceFormat>

class QOpenGLContext;
class QOffscreenSurface;
class QOpenGLFunctions_3_3_Core;
class QSurface;

namespace platform::gfx {

// The device's own OpenGL 3.3 core context, current on an offscreen
// surface or on the display view's window that it presents to. It shares
// its objects with every other context of the program.
// Held by shared pointer: textures keep it alive until they are deleted.
class GlContext {
 public:
  // Null with a reason when no 3.3 core context can be had.
  static std::shared_ptr<GlContext> Create(std::string& error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // The format of every context and OpenGL window of the program.
  static QSurfaceFormat SharedFormat();

  // Makes the context current on this thread (a no-op when it already is,
  // on whichever surface).
  bool MakeCurrent();
  // Makes it current on a window surface (a no-op when it already is).
  bool MakeCurrentOn(QSurface& surface);
  // The framebuffer of the window it is current on.
  unsigned WindowFramebuffer() const;
  // Shows what was drawn into the window's back buffer.
  void SwapBuffers(QSurface& surface);
  QOpenGLFunctions_3_3_Core& Gl() { return *functions_; }

  // Draws queued but not yet sent must go out before a texture they use
  // changes or goes; the device registers its flush here.
  void SetPendingDrawFlush(std::function<void()> flush) { flushPending_ = std::move(flush); }
  void FlushPendingDraws() {
    if (flushPending_) flushPending_();
  }

 private:
  GlContext() = default;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  QOpenGLFunctions_3_3_Core* functions_ = nullptr;
  std::function<void()> flushPending_;
};

// Compiles and links a program from two sources; 0 with the log in `error`.
unsigned CompileProgram(QOpenGLFunctions_3_3_Core& gl, const char* vertexSource,
                        const char* fragmentSource, std::string& error);

}  // namespace platform::gfx
