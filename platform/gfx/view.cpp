#include "platform/gfx/view.h"

#include <QOpenGLContext>

#include <string>

#include "platform/gfx/gl_context.h"

namespace platform::gfx {
namespace {

// A full-window triangle pair made in the shader; the frame texture's
// bottom row is the back buffer's bottom row.
const char* kVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : 0.0, (gl_VertexID & 2) != 0 ? 1.0 : 0.0);
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uFrame, vUv).rgb, 1.0); }
)";

}  // namespace

View::View(QWidget* parent) : QOpenGLWidget(parent) {}

View::~View() {
  disconnect(contextGone_);
  makeCurrent();
  ReleaseGl();
  doneCurrent();
}

void View::ReleaseGl() {
  if (!ready_) return;
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  ready_ = false;
}

void View::ShowFrame(unsigned texture, int width, int height) {
  frame_ = texture;
  frameWidth_ = width;
  frameHeight_ = height;
  update();
}

QPointF View::ToBackBuffer(QPointF widgetPosition) const {
  if (width() <= 0 || height() <= 0 || frameWidth_ <= 0) return widgetPosition;
  return {widgetPosition.x() * frameWidth_ / width(), widgetPosition.y() * frameHeight_ / height()};
}

void View::initializeGL() {
  if (!initializeOpenGLFunctions()) return;
  std::string error;
  program_ = CompileProgram(*this, kVertexShader, kFragmentShader, error);
  if (!program_) return;
  glGenVertexArrays(1, &vao_);
  ready_ = true;
  contextGone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    makeCurrent();
    ReleaseGl();
    doneCurrent();
  });
}

void View::paintGL() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!ready_ || frame_ == 0) return;
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame_);
  // The stretch to the window: smooth when scaled, exact at 1:1.
  const bool oneToOne = width() * devicePixelRatio() == frameWidth_ && height() * devicePixelRatio() == frameHeight_;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, oneToOne ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, oneToOne ? GL_NEAREST : GL_LINEAR);
  glUniform1i(glGetUniformLocation(program_, "uFrame"), 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  // The frame belongs to the device's context: hold no binding to it here.
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

}  // namespace platform::gfx
