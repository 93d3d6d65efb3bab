#pragma once

#include <functional>
#include <memory>
#include <string>

class QOpenGLContext;
class QOffscreenSurface;
class QOpenGLFunctions_3_3_Core;

namespace platform::gfx {

// The device's own OpenGL 3.3 core context on an offscreen surface. It
// shares its objects (textures above all) with the display view's context,
// so the view can show a finished frame without copying it through memory.
// Held by shared pointer: textures keep it alive until they are deleted.
class GlContext {
 public:
  // Null with a reason when no 3.3 core context can be had.
  static std::shared_ptr<GlContext> Create(std::string& error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes the context current on this thread (a no-op when it already is).
  bool MakeCurrent();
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
