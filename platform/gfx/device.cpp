/*
 * Sets up the device's GPU objects and tracks, frame by frame, which target drawing goes to.
 * Create makes two framebuffers, each with a colour texture and a depth renderbuffer, plus a 2D
 * batch, and leaves the back buffer bound. StartFrame chooses the window or the back buffer once
 * per frame. Every drawing entry point calls BindTarget, which makes the context current, rebinds
 * that choice, and drops to the back buffer if the window stops taking frames. Queued 2D drawing
 * is flushed before anything that clears, reads or presents the target. Present either swaps the
 * window or hands the current framebuffer to the view and alternates back_.
 */
#include "platform/gfx/device.h"

#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/mesh_shader.h"
#include "platform/gfx/view.h"

namespace platform::gfx {

std::shared_ptr<GlContext> Device::Probe(std::string& error) { return GlContext::Create(error); }

std::unique_ptr<Device> Device::Create(View* view, int width, int height, std::string& error,
                                       std::shared_ptr<GlContext> context) {
  if (width <= 0 || height <= 0) {
    error = "the back buffer needs a size";
    return nullptr;
  }
  // A given context is made current before any GL call below; without one, GlContext::Create makes
  // a new context and leaves any reason in `error`.
  if (context && !context->MakeCurrent()) {
    error = "the OpenGL context cannot be made current";
    return nullptr;
  }
  std::unique_ptr<Device> device(new Device);
  device->context_ = context ? std::move(context) : GlContext::Create(error);
  if (!device->context_) return nullptr;
  device->view_ = view;
  device->width_ = width;
  device->height_ = height;
  auto& gl = device->context_->Gl();

  // Two framebuffers, so the one handed to the view at Present is not the one the next frame draws
  // into.
  gl.glGenFramebuffers(2, device->framebuffers_.data());
  gl.glGenTextures(2, device->colors_.data());
  gl.glGenRenderbuffers(2, device->depths_.data());
  for (int i = 0; i < 2; ++i) {
    gl.glBindTexture(GL_TEXTURE_2D, device->colors_[i]);
    // A null data pointer only allocates storage: the contents are undefined until a Clear.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // With a single level and MAX_LEVEL 0, the texture is complete under GL_LINEAR minification
    // without mipmaps.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, device->depths_[i]);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, device->framebuffers_[i]);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, device->colors_[i], 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, device->depths_[i]);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error = "the back buffer cannot be made";
      // Returning drops `device`, whose destructor deletes the objects generated above.
      return nullptr;
    }
  }
  device->batch_ = Batch2D::Create(gl, width, height, error);
  if (!device->batch_) return nullptr;
  device->textures_ = std::make_unique<TextureFactory>(device->context_);
  Device* raw = device.get();
  // The lambda holds a raw pointer; the destructor clears the callback again before the device
  // goes away.
  device->context_->SetPendingDrawFlush([raw] { raw->Flush(); });
  device->BindBackBuffer();
  return device;
}

Device::~Device() {
  // The view is given no framebuffer before the ones it may be showing are deleted.
  if (view_) view_->ShowFrame(nullptr, 0, width_, height_);
  if (!context_ || !context_->MakeCurrent()) return;
  context_->SetPendingDrawFlush(nullptr);
  auto& gl = context_->Gl();
  if (batch_) batch_->Release();
  if (meshShader_) meshShader_->Release();
  gl.glDeleteFramebuffers(2, framebuffers_.data());
  gl.glDeleteTextures(2, colors_.data());
  gl.glDeleteRenderbuffers(2, depths_.data());
}

bool Device::BindBackBuffer() {
  if (!context_->MakeCurrent()) return false;
  auto& gl = context_->Gl();
  gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[back_]);
  gl.glViewport(0, 0, width_, height_);
  // In the back buffer the target size equals the buffer size, so TargetScale is (1, 1).
  targetWidth_ = width_;
  targetHeight_ = height_;
  return true;
}

void Device::StartFrame() {
  if (frameStarted_) return;
  // The flag is set before BindTarget, whose own call to StartFrame then returns at once instead
  // of recursing.
  frameStarted_ = true;
  onWindow_ = view_ && view_->TakesFramesDirectly(*context_);
  BindTarget();
}

bool Device::BindTarget() {
  StartFrame();
  if (onWindow_) {
    if (view_ && view_->BindWindow(targetWidth_, targetHeight_)) return true;
    onWindow_ = false;  // the window left the screen: the frame goes on in the back buffer
  }
  return BindBackBuffer();
}

Vec2 Device::TargetScale() {
  StartFrame();
  // Target pixels over back-buffer pixels: for example, a 400-pixel-wide window target for an
  // 800-pixel back buffer gives an x scale of 0.5.
  return {static_cast<float>(targetWidth_) / width_, static_cast<float>(targetHeight_) / height_};
}

bool Device::Clear(Argb color, float depth) {
  if (!BindTarget()) return false;
  // Queued drawing is sent before the clear, so the clear covers it as the call order implies.
  Flush();
  auto& gl = context_->Gl();
  // Argb keeps alpha in bits 24–31, then red, green and blue; 0xFF0000FF becomes (0, 0, 1, 1).
  gl.glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                  (color >> 24) / 255.0f);
  gl.glClear(GL_COLOR_BUFFER_BIT);
  // Only meshes test depth: the depth buffer is cleared when the first one
  // of the frame asks for the context (most frames have none).
  pendingDepthClear_ = depth;
  return true;
}

bool Device::BeginScene() {
  if (!BindTarget()) return false;
  inScene_ = true;
  return true;
}

bool Device::EndScene() {
  if (!inScene_) return false;
  Flush();
  inScene_ = false;
  return true;
}

bool Device::Present() {
  if (!BindTarget()) return false;
  Flush();
  // The next drawing after this starts a new frame and chooses its target afresh.
  frameStarted_ = false;
  if (onWindow_) {
    if (view_) view_->SwapWindow(width_, height_);
    return true;
  }
  if (view_) view_->ShowFrame(context_, framebuffers_[back_], width_, height_);
  // The framebuffer just shown stays with the view, and the next frame goes into the other one.
  back_ = 1 - back_;
  return true;
}

bool Device::SetLight(int index, const Light& light) {
  if (index < 0) return false;
  // Slots grow to index + 1; the new slots are unset and disabled.
  if (static_cast<size_t>(index) >= lights_.size()) lights_.resize(index + 1);
  lights_[index].light = light;
  lights_[index].set = true;
  return true;
}

bool Device::GetLight(int index, Light& light) const {
  if (index < 0 || static_cast<size_t>(index) >= lights_.size() || !lights_[index].set) return false;
  light = lights_[index].light;
  return true;
}

bool Device::EnableLight(int index, bool enabled) {
  if (index < 0) return false;
  if (static_cast<size_t>(index) >= lights_.size()) lights_.resize(index + 1);
  lights_[index].enabled = enabled;
  if (!lights_[index].set) {  // enabling an unset slot gives the default white light
    lights_[index].set = true;
    lights_[index].light.type = LightType::Directional;
    lights_[index].light.diffuse = {1, 1, 1, 0};
    lights_[index].light.direction = {0, 0, 1};
  }
  return true;
}

bool Device::LightEnabled(int index) const {
  return index >= 0 && static_cast<size_t>(index) < lights_.size() && lights_[index].enabled;
}

void Device::Queue2D(const Texture* texture, Sampling sampling, const Vertex2D* vertices, size_t count) {
  // Texture id 0 stands for untextured drawing; only a texture can be marked opaque.
  batch_->Add(texture ? texture->Id() : 0, sampling, texture && texture->Opaque(), vertices, count);
}

void Device::StretchTexture(const Texture& texture, float left, float top, float right, float bottom) {
  const auto quad = TextureQuad(left, top, right, bottom);
  const Vec2 scale = TargetScale();
  // At scale 1 each back-buffer pixel maps onto one target pixel, so nearest sampling suffices.
  Queue2D(&texture, scale.x == 1.0f && scale.y == 1.0f ? Sampling::Nearest : Sampling::Smooth, quad.data(),
          quad.size());
}

TargetPixels Device::TargetSize() {
  StartFrame();
  return {targetWidth_, targetHeight_};
}

std::unique_ptr<Texture> Device::CopyOfFrame(const TargetRect& rect) {
  if (!BindTarget()) return nullptr;
  if (rect.left < 0 || rect.top < 0 || rect.width <= 0 || rect.height <= 0 ||
      rect.left + rect.width > targetWidth_ || rect.top + rect.height > targetHeight_)
    return nullptr;
  Flush();
  // Framebuffer rows run bottom up.
  return textures_->FromBoundFramebuffer(rect.left, targetHeight_ - rect.top - rect.height, rect.width,
                                         rect.height);
}

void Device::DrawFrameCopy(const Texture& copy, const TargetRect& rect) {
  const Vec2 scale = TargetScale();
  // Queue2D takes back-buffer pixels, so the target rectangle is divided by the scale: left 100 at
  // scale 0.5 becomes 200.
  const float left = rect.left / scale.x, right = (rect.left + rect.width) / scale.x;
  const float top = rect.top / scale.y, bottom = (rect.top + rect.height) / scale.y;
  std::array<Vertex2D, 6> quad = TextureQuad(left, top, right, bottom);
  for (Vertex2D& corner : quad) corner.v = 1.0f - corner.v;  // the copy's rows run bottom up
  Queue2D(&copy, Sampling::Nearest, quad.data(), quad.size());
}

void Device::Flush() {
  // An empty batch returns before BindTarget, so it causes no rebind.
  if (!batch_ || batch_->Empty()) return;
  if (!BindTarget()) return;
  batch_->Flush(linearFiltering_);
}

void Device::Finish() {
  Flush();
  if (context_->MakeCurrent()) context_->Gl().glFinish();
}

GlContext& Device::Context() {
  if (BindTarget() && pendingDepthClear_) {
    auto& gl = context_->Gl();
    gl.glClearDepth(*pendingDepthClear_);
    // glClear honours the depth mask, so the mask is opened first or the clear could be skipped.
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    pendingDepthClear_.reset();
  }
  return *context_;
}

MeshShader* Device::MeshProgram() {
  if (!meshShader_ && !meshShaderFailed_) {
    std::string error;
    meshShader_ = MeshShader::Create(context_->Gl(), error);
    // A failure is remembered so the shader is not rebuilt on every call; the reason is discarded.
    meshShaderFailed_ = !meshShader_;
  }
  return meshShader_.get();
}

std::vector<Argb> Device::ReadBackBuffer() {
  std::vector<Argb> pixels(static_cast<size_t>(width_) * height_);
  // If the target cannot be bound, the caller still gets a full-size buffer of zeros.
  if (!BindTarget()) return pixels;
  Flush();
  auto& gl = context_->Gl();
  if (onWindow_) {
    // The frame so far, scaled back to the back buffer's size in the free back buffer.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->WindowFramebuffer());
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers_[back_]);
    // A window frame has no framebuffer of its own to read at back-buffer size, so it is scaled
    // into the framebuffer the next frame has not yet used.
    gl.glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers_[back_]);
  }
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<Argb> bottomUp(pixels.size());
  // BGRA with 8_8_8_8_REV packs each pixel as a 32-bit word with alpha highest, the Argb layout,
  // and four-byte rows keep the pack alignment exact.
  gl.glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
  for (int y = 0; y < height_; ++y)
    std::copy_n(bottomUp.data() + static_cast<size_t>(height_ - 1 - y) * width_, width_,
                pixels.data() + static_cast<size_t>(y) * width_);
  // The read and draw bindings above changed, so the frame's target is bound again.
  BindTarget();
  return pixels;
}

}  // namespace platform::gfx
