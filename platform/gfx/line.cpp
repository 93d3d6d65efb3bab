#include "platform/gfx/line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/device.h"

namespace platform::gfx {

namespace {

// Pixel centres lie on whole coordinates; OpenGL's lie on halves.
constexpr float kCentre = 0.5f;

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
  for (int i = 0; i + 1 < count; ++i) {
    float x0 = points[i].x + kCentre, y0 = points[i].y + kCentre;
    float x1 = points[i + 1].x + kCentre, y1 = points[i + 1].y + kCentre;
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
    const float after = (i + 2 < count || closed) ? joint : 0.0f;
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

namespace {

// The vertical reach of a segment between y0 and y1 in the coordinates of
// its quad: the same edges Draw gives it (a segment of no length is the one
// pixel it shows), so the rasteriser takes the same rows at either edge.
struct RowSpan {
  float from, to;
};

RowSpan SpanOf(float y0, float y1) {
  if (y0 == y1) return {y0, y0 + 1.0f};
  return {std::min(y0, y1) + kCentre, std::max(y0, y1) + kCentre};
}

bool Whole(float v) { return v == std::floor(v) && std::fabs(v) < 1e7f; }

// Widens [from, to) about its middle to at least `least`.
void Widen(float& from, float& to, float least) {
  if (to - from >= least) return;
  const float middle = (from + to) * 0.5f;
  from = middle - least * 0.5f;
  to = middle + least * 0.5f;
}

}  // namespace

bool Line::DrawColumns(const Vec2* ends, int count, Argb color) {
  // An odd width w covers the pixels within (w - 1) / 2 columns of the
  // segment wholly: with antialiasing the fade reaches zero one pixel out.
  const int spread = (static_cast<int>(width_) - 1) / 2;
  if (count < 1 || (color >> 24) != 0xFFu || !Whole(width_) || static_cast<int>(width_) % 2 != 1) return false;
  if (!Whole(ends[0].x)) return false;
  const int left = static_cast<int>(ends[0].x);
  thread_local std::vector<RowSpan> spans;
  spans.resize(static_cast<size_t>(count));
  float latestStart = -std::numeric_limits<float>::max(), earliestEnd = std::numeric_limits<float>::max();
  for (int i = 0; i < count; ++i) {
    const Vec2 a = ends[2 * i], b = ends[2 * i + 1];
    if (a.x != b.x || a.x != static_cast<float>(left + i) || !Whole(a.y) || !Whole(b.y)) return false;
    spans[i] = SpanOf(a.y, b.y);
    latestStart = std::max(latestStart, spans[i].from);
    earliestEnd = std::min(earliestEnd, spans[i].to);
  }
  // Spans that all meet one row: a pixel column's cover is one span, from
  // the least start to the greatest end of the segments within reach.
  if (latestStart > earliestEnd) return false;

  // On a window smaller than the back buffer every rectangle keeps at
  // least one of its pixels: no column or row of the picture is dropped.
  const Vec2 scale = device_.TargetScale();
  const float leastWidth = scale.x < 1.0f ? 1.0f / scale.x : 0.0f;
  const float leastHeight = scale.y < 1.0f ? 1.0f / scale.y : 0.0f;
  thread_local std::vector<Vertex2D> quads;
  quads.clear();
  auto rectangle = [&](int x0, int x1, RowSpan rows) {
    auto l = static_cast<float>(x0), r = static_cast<float>(x1);
    float t = rows.from, b = rows.to;
    Widen(l, r, leastWidth);
    Widen(t, b, leastHeight);
    const Vertex2D tl{l, t, 0, 0, color, 0, 0}, tr{r, t, 0, 0, color, 0, 0};
    const Vertex2D bl{l, b, 0, 0, color, 0, 0}, br{r, b, 0, 0, color, 0, 0};
    quads.insert(quads.end(), {tl, bl, tr, bl, br, tr});
  };
  // Neighbouring pixel columns of the same cover make one rectangle.
  int runStart = 0;
  RowSpan run{0.0f, 0.0f};
  for (int p = -spread; p < count + spread; ++p) {
    RowSpan cover{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (int i = std::max(0, p - spread); i <= std::min(count - 1, p + spread); ++i) {
      cover.from = std::min(cover.from, spans[i].from);
      cover.to = std::max(cover.to, spans[i].to);
    }
    if (p > -spread && cover.from == run.from && cover.to == run.to) continue;
    if (p > -spread) rectangle(left + runStart, left + p, run);
    runStart = p;
    run = cover;
  }
  rectangle(left + runStart, left + count + spread, run);
  device_.Queue2D(nullptr, Sampling::TextureFilter, quads.data(), quads.size());
  return true;
}

}  // namespace platform::gfx
