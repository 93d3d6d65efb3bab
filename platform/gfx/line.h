#pragma once

#include <memory>

#include "platform/gfx/types.h"

namespace platform::gfx {

class Device;

// Polylines in back-buffer pixels, of any width (fractional widths give a
// thinner, fainter line when antialiased), in one Argb colour with alpha.
// Points are pixel centres, as the device's back buffer counts them.
// Widths count the pixels the frame lands on (see Device::TargetScale):
// on a scaled window a line of width 1 is one window pixel wide, so thin
// lines neither vanish nor thicken. Draws are queued on the device and batched with everything else.
class Line {
 public:
  explicit Line(Device& device);
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  void SetWidth(float width) { width_ = width; }
  float Width() const { return width_; }
  void SetAntialias(bool on) { antialias_ = on; }
  bool Antialias() const { return antialias_; }

  // Begin and End bracket a group of draws; a draw outside them is fine too.
  void Begin() {}
  void End() {}
  // The polyline through `count` points; fewer than 2 draw nothing.
  void Draw(const Vec2* points, int count, Argb color);
  // Vertical segments of whole-pixel ends (a segment of no length is its
  // one pixel), given from left to right and, within a column, in the
  // order they overlap: drawn as the rectangles of the pixels that show
  // each colour in the end, the same pixels as one line per segment when
  // the width is odd (every pixel is then covered wholly or not at all);
  // many thin ones go as one picture of the target's pixels, the same
  // pixels again. See-through colours only where no pixel is covered
  // twice. False, with nothing drawn, when the segments or the line are
  // not so.
  bool DrawColumnSpans(const ColumnSpan* spans, int count);

 private:
  class RecentSpans;

  Device& device_;
  std::unique_ptr<RecentSpans> recent_;
  float width_ = 1.0f;
  bool antialias_ = false;
};

}  // namespace platform::gfx
