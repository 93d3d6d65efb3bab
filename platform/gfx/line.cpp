#include "platform/gfx/line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/column_spans.h"
#include "platform/gfx/device.h"
#include "platform/gfx/rectangle_picture.h"
#include "platform/gfx/texture.h"

namespace platform::gfx {

namespace {

// Whether the line through a, b and c goes on through b in the direction it
// came: then b is no corner and the two segments draw as one.
bool GoesStraightOn(Vec2 a, Vec2 b, Vec2 c) {
  const float dx0 = b.x - a.x, dy0 = b.y - a.y;
  const float dx1 = c.x - b.x, dy1 = c.y - b.y;
  return dx0 * dy1 == dy0 * dx1 && dx0 * dx1 + dy0 * dy1 > 0.0f;
}

}  // namespace

void Line::Draw(const Vec2* points, int count, Argb color) {
  if (!points || count < 2) return;
  const float halfWidth = width_ * 0.5f;
  const Vec2 scale = device_.TargetScale();
  const bool unscaled = scale.x == 1.0f && scale.y == 1.0f;

  // Wide polylines: segments reach half the width past their inner
  // joints (and past both ends of a closed line), so corners are filled.
  const bool closed = count > 2 && points[0].x == points[count - 1].x && points[0].y == points[count - 1].y;
  const float joint = width_ > 1.0f ? halfWidth : 0.0f;

  thread_local std::vector<Vertex2D> quads;
  quads.clear();
  quads.reserve(static_cast<size_t>(count - 1) * 6);
  // A run of segments along one straight line is one quad: a flat trace
  // across a display is a handful of quads, not one per pixel.
  for (int i = 0, next = 1; i + 1 < count; i = next++) {
    while (next + 1 < count && GoesStraightOn(points[next - 1], points[next], points[next + 1])) ++next;
    float x0 = points[i].x + kPixelCentre, y0 = points[i].y + kPixelCentre;
    float x1 = points[next].x + kPixelCentre, y1 = points[next].y + kPixelCentre;
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0f) continue;
    const float ux = dx / length, uy = dy / length;
    // Target pixels per back-buffer pixel across the segment: the width
    // and the fringe are reckoned in the pixels the line lands on.
    const float across = unscaled ? 1.0f
                                  : scale.x * scale.y /
                                        std::sqrt(ux * ux * scale.x * scale.x + uy * uy * scale.y * scale.y);
    const float targetHalfWidth = halfWidth * across;
    // Without antialiasing a line is at least one pixel wide; with it, the
    // quad gets a pixel of fringe on each side that the shader fades out.
    const float targetReach = antialias_ ? targetHalfWidth + 0.5f : std::max(targetHalfWidth, 0.5f);
    const float coverageHalfWidth = antialias_ ? targetHalfWidth : 0.0f;
    const float reach = targetReach / across;
    const float before = (i > 0 || closed) ? joint : 0.0f;
    const float after = (next + 1 < count || closed) ? joint : 0.0f;
    x0 -= ux * before;
    y0 -= uy * before;
    x1 += ux * after;
    y1 += uy * after;
    const float nx = -uy * reach, ny = ux * reach;
    const Vertex2D a{x0 + nx, y0 + ny, 0, 0, color, targetReach, coverageHalfWidth};
    const Vertex2D b{x0 - nx, y0 - ny, 0, 0, color, -targetReach, coverageHalfWidth};
    const Vertex2D c{x1 + nx, y1 + ny, 0, 0, color, targetReach, coverageHalfWidth};
    const Vertex2D d{x1 - nx, y1 - ny, 0, 0, color, -targetReach, coverageHalfWidth};
    quads.insert(quads.end(), {a, b, c, b, d, c});
  }
  device_.Queue2D(nullptr, Sampling::TextureFilter, quads.data(), quads.size());
}

// The last few calls of DrawColumnSpans and what each gave. A display draws
// the same bars pass after pass until new levels come in, so most calls
// find their rectangles here.
class Line::RecentSpans {
 public:
  struct Call {
    std::vector<ColumnSpan> spans;
    float width = 0;
    Vec2 scale{};
    bool drawn = false;
    std::vector<Vertex2D> quads;  // the rectangles, or the one quad of the picture
    std::unique_ptr<Texture> picture;
    bool pictured = false;  // the quad shows the picture
    uint64_t used = 0;

    // Paints the rectangles into a picture of the target's pixels and puts
    // the quad that shows it one to one in their place; false, keeping
    // them, when they make no such picture.
    bool TakePicture(Device& device, Vec2 scale) {
      thread_local RectanglePicture painted;
      if (!PaintRectangles(quads, scale, painted)) return false;
      if (!picture || picture->Width() != painted.width || picture->Height() != painted.height) {
        picture = device.Textures().Blank(painted.width, painted.height);
        if (!picture) return false;
      }
      picture->Upload(painted.pixels.data(), painted.width);
      const auto quad = OneToOneQuad(painted, scale);
      quads.assign(quad.begin(), quad.end());
      return true;
    }
  };

  Call* Find(const ColumnSpan* spans, int count, float width, Vec2 scale) {
    for (Call& call : calls_)
      if (call.width == width && call.scale.x == scale.x && call.scale.y == scale.y &&
          call.spans.size() == static_cast<size_t>(count) &&
          std::memcmp(call.spans.data(), spans, sizeof(ColumnSpan) * call.spans.size()) == 0) {
        call.used = ++uses_;
        return &call;
      }
    return nullptr;
  }

  // A call not seen lately, in place of the one used longest ago, with no
  // rectangles yet.
  Call& Add(const ColumnSpan* spans, int count, float width, Vec2 scale) {
    Call& call = calls_.size() < kCalls ? calls_.emplace_back()
                                        : *std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
                                            return a.used < b.used;
                                          });
    call.spans.assign(spans, spans + count);
    call.width = width;
    call.scale = scale;
    call.quads.clear();
    call.pictured = false;
    call.used = ++uses_;
    return call;
  }

 private:
  static constexpr size_t kCalls = 4;
  std::vector<Call> calls_;
  uint64_t uses_ = 0;
};

Line::Line(Device& device) : device_(device) {}

Line::~Line() = default;

bool Line::DrawColumnSpans(const ColumnSpan* spans, int count) {
  if (count < 1) return false;
  const Vec2 scale = device_.TargetScale();
  if (!recent_) recent_ = std::make_unique<RecentSpans>();
  RecentSpans::Call* call = recent_->Find(spans, count, width_, scale);
  if (call == nullptr) {
    call = &recent_->Add(spans, count, width_, scale);
    call->drawn = ColumnSpanRectangles(spans, count, width_, scale, call->quads);
    call->pictured = call->drawn && PictureDrawsFaster(call->quads, scale) && call->TakePicture(device_, scale);
  }
  if (!call->drawn) return false;
  if (call->pictured)
    device_.Queue2D(call->picture.get(), Sampling::Nearest, call->quads.data(), call->quads.size());
  else
    device_.Queue2D(nullptr, Sampling::TextureFilter, call->quads.data(), call->quads.size());
  return true;
}

}  // namespace platform::gfx
