#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/draw_target.h"
#include "platform/ui/system_colors.h"

// One row of levels as the curve styles read it: the level at an index
// outside the row is 0.
struct LevelRow {
  const float* values = nullptr;
  std::uint32_t count = 0;

  float At(std::int64_t i) const {
    return static_cast<std::uint64_t>(i) < count ? values[i] : 0.0f;
  }
};

// The level drawn at the plot's top (max) and lower edge (min).
struct LevelScale {
  float max = 255.0f;
  float min = 0.0f;
};

// The plot a painter draws into and the visible index range of the
// extended styles.
struct PlotGeometry {
  int left = 0;
  int top = 0;      // the plot's top row
  int width = 0;    // columns (at most the point buffer's size)
  int height = 0;
  int firstIndex = 0;
  int lastIndex = 0;
  bool clamp = false;  // keep the extended lines and bars inside the plot
};

using Palette = std::array<platform::gfx::Argb, 256>;

// The palette entry of `index` cut to 0..255 (truncated); an index that is
// no number gives entry 0.
inline int PaletteIndex(float index) {
  index = index > 0.0f ? index : 0.0f;  // NaN fails the test: 0
  index = index < 255.0f ? index : 255.0f;
  return static_cast<int>(index);
}

// Draws rows of levels as the curve styles of the displays: one column of
// the plot per pixel, whatever the row's length. Each style notes the row
// its curve reaches at the centre column (CentreY). Line widths are the
// caller's; a painter only draws.
class CurvePainter {
 public:
  CurvePainter(platform::gfx::DrawTarget2D& target, std::vector<platform::gfx::Vec2>& points,
               const PlotGeometry& plot);

  // The row the last curve reached at the centre column, when it drew one.
  bool CentreWritten() const { return centreWritten_; }
  int CentreY() const { return centreY_; }
  int LowerEdge() const { return plot_.top + plot_.height; }

  // Row of level v on the scale, and on the 0..255 scale.
  int Y(float v, LevelScale scale) const;
  int Y255(float v) const { return Y(v, LevelScale{}); }

  // Styles over the whole row (0 and 1).
  // More points than columns: per column one vertical segment from the
  // greatest to the smallest level of its index window.
  void ReducedLine(const LevelRow& row, LevelScale scale, platform::gfx::Argb color);
  // At most as many points as columns: one polyline through every column,
  // runs of equal rows replaced by ramps between the neighbouring points.
  void InterpolatedLine(const LevelRow& row, LevelScale scale, platform::gfx::Argb color);
  // A bar per column from its (greatest) level down to the lower edge.
  void WholeBars(const LevelRow& row, LevelScale scale, platform::gfx::Argb color);

  // Styles over the visible index range.
  void ExtendedLine(const LevelRow& row, platform::gfx::Argb color);
  void ExtendedBars(const LevelRow& row, platform::gfx::Argb color, bool clamp);
  // Minimum at 2k and maximum at 2k + 1 of pair k; coloured by the span.
  void MinMaxPairs(const LevelRow& row, const Palette& palette);
  // A segment from level 1 up to the maximum row, coloured by the colour row.
  void MinMaxRows(const LevelRow& maximum, const LevelRow& colourIndex, const Palette& palette);
  // Row A in red, row B in green over it.
  void FingerBars(const LevelRow& a, const LevelRow& b);
  // Row 0 (less `offset`) against row 1: the difference (style 9) or the
  // held maximum (style 10) in two segments per column.
  void DiffBars(const LevelRow& first, const LevelRow& second, float offset, bool maxHold);

  // Whole-row index window of column c: trunc(c x r) .. that + k inclusive.
  struct ReducedWindow {
    double r = 0;
    std::int64_t k = 0;
  };
  ReducedWindow WholeWindow(const LevelRow& row) const;
  // Index window i0 .. i1 (exclusive) of column c in the visible range.
  void VisibleWindow(int c, std::int64_t& i0, std::int64_t& i1) const;
  // The column value of the visible-range styles: the level at i0 for a
  // window of at most one point, else the greatest level from 0.
  static float ColumnValue(const LevelRow& row, std::int64_t i0, std::int64_t i1);

 private:
  float X(int c) const { return static_cast<float>(plot_.left + c); }
  float ClampRow(float y) const;
  // The level of an extended line at column c: interpolated between points
  // when the range has no more points than columns.
  float ExtendedLevel(const LevelRow& row, int c) const;

  void NoteCentre(int c, int y) {
    if (c != plot_.width / 2) return;
    centreY_ = y;
    centreWritten_ = true;
  }

  platform::gfx::DrawTarget2D& target_;
  std::vector<platform::gfx::Vec2>& points_;
  PlotGeometry plot_;
  int centreY_;
  bool centreWritten_ = false;
};
