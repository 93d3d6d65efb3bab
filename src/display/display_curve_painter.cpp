/*
 * Turns rows of float levels into curves drawn one column per pixel on a 2D draw target. Each
 * CurvePainter style walks the plot's columns and maps each column to an index window of the row:
 * the whole row for the reduced and whole-bar styles, or firstIndex..lastIndex for the extended
 * ones. It reduces that window to one or two levels with the eight-lane helpers and turns levels
 * into rows with Y or Y255. It then either queues a vertical span in a ColumnBars batch or writes
 * a point into the shared points buffer for one polyline. Every style calls NoteCentre, so CentreY
 * afterwards holds the row reached at the middle column.
 */
#include "src/display/display_curve_painter.h"

#include <algorithm>
#include <cmath>

#include "src/display/display_base.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_scaling.h"

namespace {

using platform::gfx::Argb;
using platform::gfx::Vec2;

// Number of independent running extremes; the n % kLanes tail goes into lane 0 alone, e.g. n = 19
// scans 0..15 in two full passes and folds 16..18 into lane 0.
constexpr int kLanes = 8;

// Greatest and smallest of n levels, starting from hi and lo. Eight
// independent lanes let the compiler use vector max and min; a level that
// is no number is passed over.
void RangeExtremes(const float* v, std::int64_t n, float& hi, float& lo) {
  // Every lane starts from the caller's hi and lo, so n <= 0 leaves them unchanged.
  float his[kLanes], los[kLanes];
  for (int j = 0; j < kLanes; ++j) {
    his[j] = hi;
    los[j] = lo;
  }
  std::int64_t i = 0;
  for (; i + kLanes <= n; i += kLanes)
    for (int j = 0; j < kLanes; ++j) {
      his[j] = v[i + j] > his[j] ? v[i + j] : his[j];
      los[j] = v[i + j] < los[j] ? v[i + j] : los[j];
    }
  for (; i < n; ++i) {
    his[0] = v[i] > his[0] ? v[i] : his[0];
    los[0] = v[i] < los[0] ? v[i] : los[0];
  }
  for (int j = 0; j < kLanes; ++j) {
    hi = his[j] > hi ? his[j] : hi;
    lo = los[j] < lo ? los[j] : lo;
  }
}

// The maximum-only form of RangeExtremes, returning the greatest of hi and the n levels; a NaN
// level loses every comparison and never replaces a lane.
float RangeMax(const float* v, std::int64_t n, float hi) {
  float his[kLanes];
  for (float& lane : his) lane = hi;
  std::int64_t i = 0;
  for (; i + kLanes <= n; i += kLanes)
    for (int j = 0; j < kLanes; ++j) his[j] = v[i + j] > his[j] ? v[i + j] : his[j];
  for (; i < n; ++i) his[0] = v[i] > his[0] ? v[i] : his[0];
  for (float lane : his) hi = lane > hi ? lane : hi;
  return hi;
}

// Indices from..to (inclusive) cut to the row; whether the window reached
// past it (those indices count as level 0).
bool ClipWindow(const LevelRow& row, std::int64_t& from, std::int64_t& to) {
  // True only for a non-empty window that sticks out on either side, e.g. count 10, from -2, to 3
  // gives true and clips to 0..3, while from 5, to 4 is empty and gives false.
  const bool outside = to >= from && (from < 0 || to >= static_cast<std::int64_t>(row.count));
  from = std::max<std::int64_t>(from, 0);
  // Can leave to below from, e.g. from 12, to 15 on a row of 10 becomes 12..9, and callers then
  // scan no in-row levels.
  to = std::min<std::int64_t>(to, static_cast<std::int64_t>(row.count) - 1);
  return outside;
}

// Greatest and smallest level of indices from..to (inclusive).
void WindowExtremes(const LevelRow& row, std::int64_t from, std::int64_t to, float& hi, float& lo) {
  // The clipped-off indices read as 0, so 0 joins the extremes before the in-row part is scanned.
  if (ClipWindow(row, from, to)) {
    hi = std::max(hi, 0.0f);
    lo = std::min(lo, 0.0f);
  }
  if (to >= from) RangeExtremes(row.values + from, to - from + 1, hi, lo);
}

// Greatest level of from..to (inclusive), starting from `start`.
float WindowMax(const LevelRow& row, std::int64_t from, std::int64_t to, float start = 0.0f) {
  // With the default start of 0 the result is never below 0; DiffBars passes -1e38 to get the
  // plain maximum.
  float hi = start;
  if (ClipWindow(row, from, to)) hi = std::max(hi, 0.0f);
  return to >= from ? RangeMax(row.values + from, to - from + 1, hi) : hi;
}

Argb Opaque(TColor color) { return DisplayBase::D_RGBA(color, 255); }

// The column segments of one curve, collected and handed to the target
// in one draw when they go out of scope.
class ColumnBars {
 public:
  // The span vector is per thread and shared by every ColumnBars on it; the constructor empties
  // it, so a batch holds only spans added since, and its capacity is reused from draw to draw.
  explicit ColumnBars(platform::gfx::DrawTarget2D& target) : target_(target) { spans_.clear(); }
  // Drawing in the destructor means every return path of a style, such as the early return in
  // WholeBars, still hands its spans to the target.
  ~ColumnBars() { target_.DrawColumnSpans(spans_.data(), static_cast<int>(spans_.size())); }
  ColumnBars(const ColumnBars&) = delete;
  ColumnBars& operator=(const ColumnBars&) = delete;

  void Add(float x, float y1, float y2, Argb color) { spans_.push_back({x, y1, y2, color}); }

 private:
  static thread_local std::vector<platform::gfx::ColumnSpan> spans_;
  platform::gfx::DrawTarget2D& target_;
};

thread_local std::vector<platform::gfx::ColumnSpan> ColumnBars::spans_;

}  // namespace

// centreY_ starts at the lower edge, so CentreY has a value even when no style reaches the centre
// column; width is clamped to 0..points_.size() so the polyline styles can write points_[c] for
// each column.
CurvePainter::CurvePainter(platform::gfx::DrawTarget2D& target, std::vector<Vec2>& points, const PlotGeometry& plot)
    : target_(target), points_(points), plot_(plot), centreY_(plot.top + plot.height) {
  plot_.width = std::clamp(plot_.width, 0, static_cast<int>(points_.size()));
}

// Adds the plot top to the offset LevelToPixel gives for v between scale.max and scale.min over
// the plot height.
int CurvePainter::Y(float v, LevelScale scale) const {
  return plot_.top + LevelToPixel(plot_.height, scale.max, scale.min, v);
}

// Keeps y between the top row and LowerEdge, both inclusive.
float CurvePainter::ClampRow(float y) const {
  return std::clamp(y, static_cast<float>(plot_.top), static_cast<float>(LowerEdge()));
}

// r is points per column and k its ceiling, e.g. 1000 points over 300 columns gives r of about
// 3.33 and k = 4, so column 3 reads indices 10..14; with no columns both stay 0.
CurvePainter::ReducedWindow CurvePainter::WholeWindow(const LevelRow& row) const {
  ReducedWindow window;
  if (plot_.width <= 0) return window;
  window.r = static_cast<double>(row.count) / plot_.width;
  window.k = static_cast<std::int64_t>(std::ceil(window.r));
  return window;
}

// Splits lastIndex - firstIndex evenly over the columns with truncation, e.g. first 100, last 400,
// width 150 gives column 0 the window 100..102 (i1 exclusive) and column 1 the window 102..104.
void CurvePainter::VisibleWindow(int c, std::int64_t& i0, std::int64_t& i1) const {
  const double range = static_cast<double>(plot_.lastIndex) - plot_.firstIndex;
  i0 = static_cast<std::int64_t>(plot_.firstIndex + c * range / plot_.width);
  i1 = static_cast<std::int64_t>(plot_.firstIndex + (c + 1) * range / plot_.width);
}

// The maximum of i0..i1-1 is floored at 0 by WindowMax's default start.
float CurvePainter::ColumnValue(const LevelRow& row, std::int64_t i0, std::int64_t i1) {
  if (i1 - i0 <= 1) return row.At(i0);
  return WindowMax(row, i0, i1 - 1);
}

// When the range has more indices than columns the window value is used; otherwise p is a
// fractional index, e.g. first 10, last 20, width 40, c = 5 gives p = 11.25 and level[11] + 0.25 *
// (level[12] - level[11]).
float CurvePainter::ExtendedLevel(const LevelRow& row, int c) const {
  const std::int64_t range = static_cast<std::int64_t>(plot_.lastIndex) - plot_.firstIndex;
  if (plot_.width < range) {
    std::int64_t i0, i1;
    VisibleWindow(c, i0, i1);
    return ColumnValue(row, i0, i1);
  }
  const double p = plot_.firstIndex + static_cast<double>(c) * static_cast<double>(range) / plot_.width;
  const auto i = static_cast<std::int64_t>(p);
  const float here = row.At(i);
  return static_cast<float>(here + (row.At(i + 1) - here) * (p - static_cast<double>(i)));
}

// Each segment runs from the row of the greatest to that of the smallest level over the inclusive
// window from..from+k, so consecutive windows share at least one index; column width - 1 is not
// drawn.
void CurvePainter::ReducedLine(const LevelRow& row, LevelScale scale, Argb color) {
  ColumnBars bars(target_);
  const ReducedWindow window = WholeWindow(row);
  for (int c = 0; c + 1 < plot_.width; ++c) {
    const auto from = static_cast<std::int64_t>(c * window.r);
    // Sentinels that any finite level replaces; the centre row noted is that of the smallest
    // level.
    float hi = -1e38f, lo = 1e38f;
    WindowExtremes(row, from, from + window.k, hi, lo);
    const int yLow = Y(lo, scale);
    bars.Add(X(c), static_cast<float>(Y(hi, scale)), static_cast<float>(yLow), color);
    NoteCentre(c, yLow);
  }
}

// Samples index trunc(c * count / width) for each column, so with fewer points than columns
// neighbours repeat a point, e.g. 100 points over 250 columns gives step 0.4 and columns 0..2 all
// read index 0.
void CurvePainter::InterpolatedLine(const LevelRow& row, LevelScale scale, Argb color) {
  const int n = plot_.width;
  if (n <= 0) return;
  const double step = static_cast<double>(row.count) / n;
  for (int c = 0; c < n; ++c)
    points_[c] = {X(c), static_cast<float>(Y(row.At(static_cast<std::int64_t>(step * c)), scale))};
  // A point on the row of the one before it is a repeat (never the first or
  // the last): a run of repeats becomes the straight line from the last
  // point before the run to the first one after it.
  int anchor = 0;
  // c covers only 1..n-2, so the first and last points keep their sampled rows; anchor is the last
  // point whose row differed from the one before it.
  for (int c = 1; c < n - 1;) {
    if (points_[c].y != points_[c - 1].y) {
      anchor = c++;
      continue;
    }
    int next = c + 1;
    while (next < n - 1 && points_[next].y == points_[anchor].y) ++next;
    // next stops at n - 1 at the latest, so the far end of the run always exists.
    for (int j = c; j < next; ++j) InterpolateOnLine(points_[j], points_[anchor], points_[next]);
    c = next;
  }
  // The centre row is read after the interpolation, from column n / 2, which is the column
  // NoteCentre accepts.
  NoteCentre(n / 2, static_cast<int>(points_[n / 2].y));
  target_.DrawLine(points_.data(), n, color);
}

// With more points than columns each bar reaches the maximum (floored at 0) of the same
// overlapping windows ReducedLine uses and the last column is left out; otherwise every column,
// the last included, samples one point as InterpolatedLine does.
void CurvePainter::WholeBars(const LevelRow& row, LevelScale scale, Argb color) {
  const float lower = static_cast<float>(LowerEdge());
  ColumnBars bars(target_);
  if (static_cast<std::int64_t>(row.count) > plot_.width) {
    const ReducedWindow window = WholeWindow(row);
    for (int c = 0; c + 1 < plot_.width; ++c) {
      const auto from = static_cast<std::int64_t>(c * window.r);
      const int top = Y(WindowMax(row, from, from + window.k), scale);
      bars.Add(X(c), static_cast<float>(top), lower, color);
      NoteCentre(c, top);
    }
    return;
  }
  const double step = plot_.width > 0 ? static_cast<double>(row.count) / plot_.width : 0.0;
  for (int c = 0; c < plot_.width; ++c) {
    const int top = Y(row.At(static_cast<std::int64_t>(step * c)), scale);
    bars.Add(X(c), static_cast<float>(top), lower, color);
    NoteCentre(c, top);
  }
}

// The polyline has width - 1 points, one per column but the last; with plot_.clamp each row is
// kept inside the plot before it is stored and noted.
void CurvePainter::ExtendedLine(const LevelRow& row, Argb color) {
  const int n = plot_.width - 1;
  if (n < 1) return;
  for (int c = 0; c < n; ++c) {
    float y = static_cast<float>(Y255(ExtendedLevel(row, c)));
    if (plot_.clamp) y = ClampRow(y);
    points_[c] = {X(c), y};
    NoteCentre(c, static_cast<int>(y));
  }
  target_.DrawLine(points_.data(), n, color);
}

// Clamping here follows the clamp argument, not plot_.clamp; each bar runs from the lower edge to
// the column value on the 0..255 scale.
void CurvePainter::ExtendedBars(const LevelRow& row, Argb color, bool clamp) {
  const float lower = static_cast<float>(LowerEdge());
  ColumnBars bars(target_);
  for (int c = 0; c + 1 < plot_.width; ++c) {
    std::int64_t i0, i1;
    VisibleWindow(c, i0, i1);
    float top = static_cast<float>(Y255(ColumnValue(row, i0, i1)));
    if (clamp) top = ClampRow(top);
    bars.Add(X(c), lower, top, color);
    NoteCentre(c, static_cast<int>(top));
  }
}

// The visible range counts pairs. The colour is |hi - lo| truncated to a palette index, e.g. lo
// 40.5 and hi 100 give entry 59.
void CurvePainter::MinMaxPairs(const LevelRow& row, const Palette& palette) {
  ColumnBars bars(target_);
  for (int c = 0; c + 1 < plot_.width; ++c) {
    std::int64_t i0, i1;
    VisibleWindow(c, i0, i1);
    float lo, hi;
    if (i1 - i0 <= 1) {
      lo = row.At(2 * i0);
      hi = row.At(2 * i0 + 1);
    } else {
      lo = 255.0f;
      hi = 0.0f;
      // Pairs wholly inside the row, then the minimum of a last half pair;
      // a minimum outside the row reads 0 (a maximum there changes nothing).
      const std::int64_t first = std::max<std::int64_t>(i0, 0);
      // end is at least first, so a window past the complete pairs reads none of them, e.g. count
      // 9 has complete pairs 0..3 and pair 4 holds only its minimum at index 8.
      const std::int64_t end = std::max(first, std::min<std::int64_t>(i1, row.count / 2));
      const float* v = row.values;
      for (std::int64_t k = first; k < end; ++k) {
        lo = v[2 * k] < lo ? v[2 * k] : lo;
        hi = v[2 * k + 1] > hi ? v[2 * k + 1] : hi;
      }
      const std::int64_t minimaEnd = std::min<std::int64_t>(i1, (row.count + 1) / 2);
      if (end < minimaEnd) lo = std::min(lo, v[2 * end]);
      if (first != i0 || minimaEnd != i1) lo = std::min(lo, 0.0f);
    }
    const int top = Y255(hi);
    bars.Add(X(c), static_cast<float>(Y255(lo)), static_cast<float>(top), palette[PaletteIndex(std::fabs(hi - lo))]);
    NoteCentre(c, top);
  }
}

// The colour comes only from the colour row's level at i0, not from the rest of the window.
void CurvePainter::MinMaxRows(const LevelRow& maximum, const LevelRow& colourIndex, const Palette& palette) {
  ColumnBars bars(target_);
  const float bottom = static_cast<float>(Y255(1.0f));
  for (int c = 0; c + 1 < plot_.width; ++c) {
    std::int64_t i0, i1;
    VisibleWindow(c, i0, i1);
    const int top = Y255(ColumnValue(maximum, i0, i1));
    bars.Add(X(c), bottom, static_cast<float>(top), palette[PaletteIndex(colourIndex.At(i0))]);
    NoteCentre(c, top);
  }
}

// Both bars start at the lower edge and B's span follows A's in the batch for each column; the
// centre row noted is that of row A.
void CurvePainter::FingerBars(const LevelRow& a, const LevelRow& b) {
  ColumnBars bars(target_);
  const float lower = static_cast<float>(LowerEdge());
  const Argb red = Opaque(0x0000FF), green = Opaque(0x008000);
  for (int c = 0; c + 1 < plot_.width; ++c) {
    const int topA = Y255(ExtendedLevel(a, c));
    const int topB = Y255(ExtendedLevel(b, c));
    bars.Add(X(c), lower, static_cast<float>(topA), red);
    bars.Add(X(c), lower, static_cast<float>(topB), green);
    NoteCentre(c, topA);
  }
}

// When a <= b the column is split at a, lower edge to a and a to b; otherwise it is split at b,
// with maxHold choosing the colours. The centre row is that of the higher level.
void CurvePainter::DiffBars(const LevelRow& first, const LevelRow& second, float offset, bool maxHold) {
  ColumnBars bars(target_);
  const float lower = static_cast<float>(LowerEdge());
  const Argb green = Opaque(0x008000), red = Opaque(0x0000FF);
  const Argb aboveBase = Opaque(maxHold ? 0x808080 : 0x008000);
  const Argb aboveTop = Opaque(maxHold ? 0x216FEF : 0x00FF00);
  for (int c = 0; c + 1 < plot_.width; ++c) {
    std::int64_t i0, i1;
    VisibleWindow(c, i0, i1);
    float a, b;
    if (i1 - i0 <= 1) {
      a = first.At(i0) - offset;
      b = second.At(i0);
    } else {
      // The greatest of level - offset is the greatest level less offset.
      a = std::max(0.0f, WindowMax(first, i0, i1 - 1, -1e38f) - offset);
      // Without a start value WindowMax floors b at 0.
      b = WindowMax(second, i0, i1 - 1);
    }
    const float ya = static_cast<float>(Y255(a)), yb = static_cast<float>(Y255(b));
    if (a <= b) {
      bars.Add(X(c), lower, ya, green);
      bars.Add(X(c), ya, yb, red);
    } else {
      bars.Add(X(c), lower, yb, aboveBase);
      bars.Add(X(c), yb, ya, aboveTop);
    }
    NoteCentre(c, static_cast<int>(a <= b ? yb : ya));
  }
}
