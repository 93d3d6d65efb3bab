/*
 * Builds the device's OpenGL 3.3 core context and compiles shader programs with it. A static
 * initializer runs before the application object exists. It makes every context of the program
 * share objects and default to one 3.3 core format. Create then makes a context in that format and
 * joins it to the global share context. It checks what the driver actually gave, makes the context
 * current on an offscreen surface and resolves the 3.3 core functions. CompileProgram reports
 * failures through the error string, deleting any shader or program object it made.
 */
#include "platform/gfx/gl_context.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>

namespace platform::gfx {
namespace {

// The 24-bit depth buffer gives the depth test that mesh drawing turns on something to test
// against.
QSurfaceFormat CoreFormat() {
  QSurfaceFormat format;
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setDepthBufferSize(24);
  return format;
}

// Before the application object exists: every OpenGL context of the
// program (the display view's and the device's) is made 3.3 core and
// shares objects with the others. Qt reads both only at its start.
const bool kSharedCoreContexts = [] {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QSurfaceFormat::setDefaultFormat(CoreFormat());
  return true;
}();

}  // namespace

std::shared_ptr<GlContext> GlContext::Create(std::string& error) {
  (void)kSharedCoreContexts;
  std::shared_ptr<GlContext> result(new GlContext);
  result->context_ = std::make_unique<QOpenGLContext>();
  result->context_->setFormat(CoreFormat());
  // When there is no global share context, the context is created without sharing.
  if (QOpenGLContext* shared = QOpenGLContext::globalShareContext())
    result->context_->setShareContext(shared);
  if (!result->context_->create()) {
    error = "no OpenGL context can be created";
    return nullptr;
  }
  // The driver may give other than what was asked for: a 2.1 or compatibility context fails here,
  // e.g. with "(got 2.1)".
  const QSurfaceFormat got = result->context_->format();
  if (got.version() < qMakePair(3, 3) || got.profile() != QSurfaceFormat::CoreProfile) {
    error = "OpenGL 3.3 core profile is not available (got " + std::to_string(got.majorVersion()) + "." +
            std::to_string(got.minorVersion()) + ")";
    return nullptr;
  }
  result->surface_ = std::make_unique<QOffscreenSurface>();
  // The surface takes the format the context actually got, so the two match for makeCurrent.
  result->surface_->setFormat(got);
  result->surface_->create();
  if (!result->surface_->isValid() || !result->context_->makeCurrent(result->surface_.get())) {
    error = "the OpenGL context cannot be made current";
    return nullptr;
  }
  // Resolving the functions needs the context current, which the step before ensures.
  result->functions_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(result->context_.get());
  if (!result->functions_ || !result->functions_->initializeOpenGLFunctions()) {
    error = "the OpenGL 3.3 core functions are missing";
    return nullptr;
  }
  return result;
}

GlContext::~GlContext() {
  // Releases only when this context is current on the calling thread, so another thread's or
  // another context's binding is left alone.
  if (context_ && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
}

QSurfaceFormat GlContext::SharedFormat() {
  (void)kSharedCoreContexts;
  return CoreFormat();
}

bool GlContext::MakeCurrent() {
  if (QOpenGLContext::currentContext() == context_.get()) return true;
  return context_->makeCurrent(surface_.get());
}

bool GlContext::MakeCurrentOn(QSurface& surface) {
  // Both context and surface must match: when it is current on the offscreen surface or another
  // window, it is made current again on this one.
  if (QOpenGLContext::currentContext() == context_.get() && context_->surface() == &surface) return true;
  return context_->makeCurrent(&surface);
}

unsigned GlContext::WindowFramebuffer() const { return context_->defaultFramebufferObject(); }

void GlContext::SwapBuffers(QSurface& surface) { context_->swapBuffers(&surface); }

namespace {

// Whether a shader or program built; on failure its log goes to `error`
// and it is deleted.
template <typename GetStatus, typename GetLog, typename Delete>
bool Built(GLuint object, GLenum statusKind, GetStatus getStatus, GetLog getLog, Delete remove,
           const char* what, std::string& error) {
  GLint ok = 0;
  getStatus(object, statusKind, &ok);
  if (ok) return true;
  // A log longer than 1023 characters is cut to fit, and the empty initializer keeps the message
  // terminated if the driver writes nothing.
  char log[1024] = "";
  getLog(object, sizeof log, nullptr, log);
  // For example, a failed link gives "program: " followed by the driver's log.
  error = std::string(what) + ": " + log;
  remove(object);
  return false;
}

}  // namespace

unsigned CompileProgram(QOpenGLFunctions_3_3_Core& gl, const char* vertexSource,
                        const char* fragmentSource, std::string& error) {
  // Returns 0 on failure, a name glCreateShader never gives a shader, so callers test it as false.
  auto compile = [&](GLenum kind, const char* source) -> GLuint {
    const GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    const bool ok = Built(
        shader, GL_COMPILE_STATUS, [&](auto... a) { gl.glGetShaderiv(a...); },
        [&](auto... a) { gl.glGetShaderInfoLog(a...); }, [&](GLuint s) { gl.glDeleteShader(s); }, "shader", error);
    return ok ? shader : 0;
  };
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
  if (!vertex) return 0;
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fragment) {
    // Built deletes only the object it checked, so the vertex shader that did compile must be
    // deleted here.
    gl.glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = gl.glCreateProgram();
  gl.glAttachShader(program, vertex);
  gl.glAttachShader(program, fragment);
  gl.glLinkProgram(program);
  // Deleting attached shaders only flags them; they go when the program is deleted, including by
  // Built when the link fails.
  gl.glDeleteShader(vertex);
  gl.glDeleteShader(fragment);
  const bool ok = Built(
      program, GL_LINK_STATUS, [&](auto... a) { gl.glGetProgramiv(a...); },
      [&](auto... a) { gl.glGetProgramInfoLog(a...); }, [&](GLuint p) { gl.glDeleteProgram(p); }, "program", error);
  return ok ? program : 0;
}

}  // namespace platform::gfx
