#include "platform/gfx/line.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/device.h"

namespace platform::gfx {

void Line::Draw(const Vec2* points, int count, Argb color) {
  if (!points || count < 2) return;
  const float halfWidth = width_ * 0.5f;
  // Without antialiasing a line is at least one pixel wide; with it, the
  // quad gets a pixel of fringe on each side that the shader fades out.
  const float reach = antialias_ ? halfWidth + 0.5f : std::max(halfWidth, 0.5f);
  const float coverageHalfWidth = antialias_ ? halfWidth : 0.0f;
  // Pixel centres lie on whole coordinates; OpenGL's lie on halves.
  constexpr float kCentre = 0.5f;

  // Wide polylines: segments reach half the width past their inner
  // joints (and past both ends of a closed line), so corners are filled.
  const bool closed = count > 2 && points[0].x == points[count - 1].x && points[0].y == points[count - 1].y;
  const float joint = width_ > 1.0f ? halfWidth : 0.0f;

  thread_local std::vector<Vertex2D> quads;
  quads.clear();
  quads.reserve(static_cast<size_t>(count - 1) * 6);
  for (int i = 0; i + 1 < count; ++i) {
    float x0 = points[i].x + kCentre, y0 = points[i].y + kCentre;
    float x1 = points[i + 1].x + kCentre, y1 = points[i + 1].y + kCentre;
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0f) continue;
    const float ux = dx / length, uy = dy / length;
    const float before = (i > 0 || closed) ? joint : 0.0f;
    const float after = (i + 2 < count || closed) ? joint : 0.0f;
    x0 -= ux * before;
    y0 -= uy * before;
    x1 += ux * after;
    y1 += uy * after;
    const float nx = -uy * reach, ny = ux * reach;
    const Vertex2D a{x0 + nx, y0 + ny, 0, 0, color, reach, coverageHalfWidth};
    const Vertex2D b{x0 - nx, y0 - ny, 0, 0, color, -reach, coverageHalfWidth};
    const Vertex2D c{x1 + nx, y1 + ny, 0, 0, color, reach, coverageHalfWidth};
    const Vertex2D d{x1 - nx, y1 - ny, 0, 0, color, -reach, coverageHalfWidth};
    quads.insert(quads.end(), {a, b, c, b, d, c});
  }
  device_.Queue2D(nullptr, false, quads.data(), quads.size());
}

}  // namespace platform::gfx
