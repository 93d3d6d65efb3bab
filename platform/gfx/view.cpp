#include "platform/gfx/view.h"

#include <QChildEvent>
#include <QExposeEvent>
#include <QOpenGLFunctions_3_3_Core>
#include <QWindow>

#include <vector>

#include "platform/gfx/gl_context.h"

namespace platform::gfx {

// The native window the frames are copied onto. It takes no input: the
// pointer reaches the view (or the child under it) through it.
class ViewSurface : public QWindow {
 public:
  explicit ViewSurface(View& view) : view_(view) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFlag(Qt::WindowTransparentForInput);
    QSurfaceFormat format = GlContext::SharedFormat();
    format.setSwapInterval(0);  // the idle pass paces the frames; a swap never waits
    setFormat(format);
  }

 protected:
  void exposeEvent(QExposeEvent*) override {
    if (isExposed()) view_.CopyFrameToWindow();
  }

 private:
  View& view_;
};

View::View(QWidget* parent) : QWidget(parent) {
  surface_ = new ViewSurface(*this);
  container_ = QWidget::createWindowContainer(surface_, this);
  // The frame window is a native child of the view; so is every child that
  // lies on it (see childEvent), and the siblings along the way up, so
  // that the window system stacks them over the frame as the widgets are.
  container_->setAttribute(Qt::WA_NativeWindow);
  for (QWidget* ancestor = this; ancestor && !ancestor->isWindow(); ancestor = ancestor->parentWidget())
    ancestor->setAttribute(Qt::WA_NativeWindow);
  container_->setGeometry(rect());
  container_->lower();
  container_->hide();  // until the first frame: the view's own background shows
}

View::~View() { ReleaseKeptFrame(); }

void View::childEvent(QChildEvent* event) {
  if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
    static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_NativeWindow);
  QWidget::childEvent(event);
}

void View::resizeEvent(QResizeEvent* event) {
  container_->setGeometry(rect());
  PlaceSurface();
  QWidget::resizeEvent(event);
}

void View::PlaceSurface() {
  // The container places the window from the top-level window until it
  // knows itself native; the window lies in the container, at its origin.
  if (container_->internalWinId() != 0) surface_->setGeometry(container_->rect());
}

void View::ShowFrame(const std::shared_ptr<GlContext>& context, unsigned framebuffer, int width, int height) {
  frameWidth_ = width;
  frameHeight_ = height;
  if (!context || framebuffer == 0) {
    ReleaseKeptFrame();
    context_.reset();
    frame_ = 0;
    container_->hide();
    return;
  }
  context_ = context;
  frame_ = framebuffer;
  if (container_->isHidden()) {
    // Native before it shows, so the frame window becomes the container's
    // child (not the top-level window's); it comes on screen, then takes the frame.
    container_->winId();
    container_->show();
    PlaceSurface();
  }
  CopyFrameToWindow();
}

bool View::WindowShowsFrames() const { return context_ && !container_->isHidden() && surface_->isExposed(); }

bool View::TakesFramesDirectly(const GlContext& context) const {
  return context_.get() == &context && WindowShowsFrames();
}

QSize View::WindowPixels() const {
  const qreal ratio = surface_->devicePixelRatio();
  return {static_cast<int>(surface_->width() * ratio), static_cast<int>(surface_->height() * ratio)};
}

bool View::BindWindow(int& width, int& height) {
  if (!WindowShowsFrames() || !context_->MakeCurrentOn(*surface_)) return false;
  const QSize pixels = WindowPixels();
  width = pixels.width();
  height = pixels.height();
  auto& gl = context_->Gl();
  gl.glBindFramebuffer(GL_FRAMEBUFFER, context_->WindowFramebuffer());
  gl.glViewport(0, 0, width, height);
  return true;
}

void View::SwapWindow(int width, int height) {
  if (!context_) return;
  frameWidth_ = width;
  frameHeight_ = height;
  frame_ = 0;
  if (keepFrames_) KeepWindowFrame(WindowPixels());
  context_->SwapBuffers(*surface_);
  ++framesShown_;
}

void View::KeepWindowFrame(QSize size) {
  auto& gl = context_->Gl();
  const int width = size.width(), height = size.height();
  if (keptFramebuffer_ == 0) {
    gl.glGenFramebuffers(1, &keptFramebuffer_);
    gl.glGenRenderbuffers(1, &keptColor_);
  }
  if (keptSize_ != size) {
    keptSize_ = size;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, keptColor_);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer_);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);
  }
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->WindowFramebuffer());
  gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFramebuffer_);
  gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl.glBindFramebuffer(GL_FRAMEBUFFER, context_->WindowFramebuffer());
}

void View::ReleaseKeptFrame() {
  if (keptFramebuffer_ != 0 && context_ && context_->MakeCurrent()) {
    context_->Gl().glDeleteFramebuffers(1, &keptFramebuffer_);
    context_->Gl().glDeleteRenderbuffers(1, &keptColor_);
  }
  keptFramebuffer_ = keptColor_ = 0;
  keptSize_ = QSize();
}

QPointF View::ToBackBuffer(QPointF widgetPosition) const {
  if (width() <= 0 || height() <= 0 || frameWidth_ <= 0) return widgetPosition;
  return {widgetPosition.x() * frameWidth_ / width(), widgetPosition.y() * frameHeight_ / height()};
}

bool View::OnScreen() const { return surface_->isExposed(); }

unsigned View::SourceFilter(int targetWidth, int targetHeight) const {
  // The stretch to the window: smooth when scaled, exact at 1:1.
  return targetWidth == frameWidth_ && targetHeight == frameHeight_ ? GL_NEAREST : GL_LINEAR;
}

bool View::CopyFrameToWindow() {
  if (!context_ || frame_ == 0 || !surface_->isExposed()) return false;
  if (!context_->MakeCurrentOn(*surface_)) return false;
  const QSize pixels = WindowPixels();
  auto& gl = context_->Gl();
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_);
  gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->WindowFramebuffer());
  gl.glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, pixels.width(), pixels.height(),
                       GL_COLOR_BUFFER_BIT, SourceFilter(pixels.width(), pixels.height()));
  context_->SwapBuffers(*surface_);
  ++framesShown_;
  return true;
}

QImage View::GrabFrame() {
  if (!context_ || width() <= 0 || height() <= 0) return {};
  if (frame_ == 0) {  // the last frame was drawn on the window
    if (keptFramebuffer_ == 0 || !context_->MakeCurrent()) return {};
    const QImage kept = ReadPicture(keptFramebuffer_, keptSize_.width(), keptSize_.height());
    return kept.size() == size() ? kept : kept.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (!context_->MakeCurrent()) return {};
  auto& gl = context_->Gl();
  const int w = width(), h = height();
  GLuint target = 0, color = 0;
  gl.glGenFramebuffers(1, &target);
  gl.glGenRenderbuffers(1, &color);
  gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
  gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_);
  gl.glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, SourceFilter(w, h));
  const QImage picture = ReadPicture(target, w, h);
  gl.glDeleteFramebuffers(1, &target);
  gl.glDeleteRenderbuffers(1, &color);
  return picture;
}

QImage View::ReadPicture(unsigned framebuffer, int width, int height) {
  auto& gl = context_->Gl();
  std::vector<uint32_t> bottomUp(static_cast<size_t>(width) * height);
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
  gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * width, width,
                reinterpret_cast<uint32_t*>(picture.scanLine(y)));
  return picture;
}

}  // namespace platform::gfx
