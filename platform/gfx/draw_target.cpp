/*
 * Implements the 2D draw target on a device: lines and column spans go through one Line object,
 * and pictures go through one texture that is remade when the picture's size changes and uploaded
 * again only when the pixels may differ.
 */
#include "platform/gfx/draw_target.h"

#include "platform/gfx/device.h"
#include "platform/gfx/line.h"
#include "platform/gfx/texture.h"

namespace platform::gfx {

DeviceDrawTarget::DeviceDrawTarget(Device& device) : device_(device), line_(std::make_unique<Line>(device)) {}

DeviceDrawTarget::~DeviceDrawTarget() = default;

void DeviceDrawTarget::SetLineWidth(float width) { line_->SetWidth(width); }

float DeviceDrawTarget::LineWidth() const { return line_->Width(); }

void DeviceDrawTarget::SetAntialias(bool on) { line_->SetAntialias(on); }

void DeviceDrawTarget::DrawLine(const Vec2* points, int count, Argb color) {
  // A segment of no length (a flat column of a reduced curve) is a dot of
  // the line's width, as the column would otherwise vanish.
  if (count == 2 && points[0].x == points[1].x && points[0].y == points[1].y) {
    // The dot runs from y − 0.5 to y + 0.5: one pixel tall, centred on the point.
    const Vec2 dot[2] = {{points[0].x, points[0].y - 0.5f}, {points[0].x, points[0].y + 0.5f}};
    line_->Draw(dot, 2, color);
    return;
  }
  line_->Draw(points, count, color);
}

void DeviceDrawTarget::DrawColumnSpans(const ColumnSpan* spans, int count) {
  if (line_->DrawColumnSpans(spans, count)) return;
  // Line declined these spans, so each is drawn as its own line.
  DrawTarget2D::DrawColumnSpans(spans, count);
}

void DeviceDrawTarget::StretchPixels(const Argb* pixels, int width, int height, float left, float top, float right,
                                     float bottom, bool unchanged) {
  if (!pixels || width <= 0 || height <= 0) return;
  if (!stretch_ || stretch_->Width() != width || stretch_->Height() != height) {
    // A new texture holds nothing, so the upload below happens even when `unchanged` is set.
    stretchedFrom_ = nullptr;
    stretch_ = device_.Textures().Blank(width, height);
    // Here stretch_ is null, so the next call tries again to make the texture.
    if (!stretch_) return;
  }
  // `unchanged` is honoured only for the same pixel pointer as the last upload.
  if (!unchanged || pixels != stretchedFrom_) {
    stretch_->Upload(pixels, width);
    stretchedFrom_ = pixels;
  }
  device_.StretchTexture(*stretch_, left, top, right, bottom);
}

}  // namespace platform::gfx
