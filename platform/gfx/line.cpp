#include "platform/gfx/line.h"

#include <algorithm>
#include <cmath>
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

// A run of pixel rows in one colour.
struct ColourRun {
  RowSpan rows;
  Argb color;
  bool operator==(const ColourRun& other) const {
    return rows.from == other.rows.from && rows.to == other.rows.to && color == other.color;
  }
};

// Paints `rows` in `color` over the runs of a pixel column (sorted, apart),
// keeping them sorted and apart; touching runs of one colour become one.
// Whether it covered part of a run.
bool PaintRun(std::vector<ColourRun>& runs, RowSpan rows, Argb color) {
  thread_local std::vector<ColourRun> painted;
  painted.clear();
  const ColourRun added{rows, color};
  bool placed = false, covered = false;
  for (const ColourRun& run : runs) {
    if (run.rows.to <= rows.from) {
      painted.push_back(run);
      continue;
    }
    covered = covered || run.rows.from < rows.to;
    if (run.rows.from < rows.from) painted.push_back({{run.rows.from, rows.from}, run.color});
    if (!placed) painted.push_back(added);
    placed = true;
    if (run.rows.to > rows.to) painted.push_back({{std::max(run.rows.from, rows.to), run.rows.to}, run.color});
  }
  if (!placed) painted.push_back(added);
  runs.clear();
  for (const ColourRun& run : painted) {
    if (!runs.empty() && runs.back().rows.to == run.rows.from && runs.back().color == run.color)
      runs.back().rows.to = run.rows.to;
    else
      runs.push_back(run);
  }
  return covered;
}

}  // namespace

bool Line::DrawColumnSpans(const ColumnSpan* spans, int count) {
  // An odd width w covers the pixels within (w - 1) / 2 columns of the
  // segment wholly: with antialiasing the fade reaches zero one pixel out.
  // See-through colours blend with what lies below, so they are taken
  // only where no pixel is covered twice.
  if (count < 1 || !Whole(width_) || static_cast<int>(width_) % 2 != 1) return false;
  const int spread = (static_cast<int>(width_) - 1) / 2;
  bool seeThrough = false;
  // The segments of one column lie together: columns[k] is where column
  // k's begin, the last entry the end of all.
  thread_local std::vector<int> columns;
  columns.clear();
  for (int i = 0; i < count; ++i) {
    const ColumnSpan& span = spans[i];
    if (!Whole(span.x) || !Whole(span.y0) || !Whole(span.y1)) return false;
    seeThrough = seeThrough || (span.color >> 24) != 0xFFu;
    if (i > 0 && span.x < spans[i - 1].x) return false;
    if (i == 0 || span.x != spans[i - 1].x) columns.push_back(i);
  }
  if (seeThrough && spread > 0) return false;
  columns.push_back(count);
  const auto columnX = [&](size_t k) { return static_cast<int>(spans[columns[k]].x); };
  const size_t columnCount = columns.size() - 1;

  // On a window smaller than the back buffer every rectangle keeps at
  // least one of its pixels: no column or row of the picture is dropped.
  const Vec2 scale = device_.TargetScale();
  const float leastWidth = scale.x < 1.0f ? 1.0f / scale.x : 0.0f;
  const float leastHeight = scale.y < 1.0f ? 1.0f / scale.y : 0.0f;
  thread_local std::vector<Vertex2D> quads;
  quads.clear();
  auto rectangles = [&](int x0, int x1, const std::vector<ColourRun>& runs) {
    for (const ColourRun& run : runs) {
      auto l = static_cast<float>(x0), r = static_cast<float>(x1);
      float t = run.rows.from, b = run.rows.to;
      Widen(l, r, leastWidth);
      Widen(t, b, leastHeight);
      const Vertex2D tl{l, t, 0, 0, run.color, 0, 0}, tr{r, t, 0, 0, run.color, 0, 0};
      const Vertex2D bl{l, b, 0, 0, run.color, 0, 0}, br{r, b, 0, 0, run.color, 0, 0};
      quads.insert(quads.end(), {tl, bl, tr, bl, br, tr});
    }
  };

  // Each pixel column shows what the segments within reach paint over one
  // another in their order; neighbouring pixel columns that show the same
  // runs make one rectangle per run.
  thread_local std::vector<ColourRun> runs, previous;
  previous.clear();
  int groupStart = columnX(0) - spread;
  size_t first = 0, past = 0;  // the columns within reach of pixel column p
  for (int p = columnX(0) - spread; p <= columnX(columnCount - 1) + spread + 1; ++p) {
    while (first < columnCount && columnX(first) < p - spread) ++first;
    while (past < columnCount && columnX(past) <= p + spread) ++past;
    runs.clear();
    for (size_t k = first; k < past; ++k)
      for (int i = columns[k]; i < columns[k + 1]; ++i)
        if (PaintRun(runs, SpanOf(spans[i].y0, spans[i].y1), spans[i].color) && seeThrough) return false;
    if (runs == previous) continue;
    rectangles(groupStart, p, previous);
    groupStart = p;
    std::swap(runs, previous);
  }
  device_.Queue2D(nullptr, Sampling::TextureFilter, quads.data(), quads.size());
  return true;
}

}  // namespace platform::gfx
