#pragma once

#include "platform/gfx/types.h"

namespace platform::gfx {

class Device;

// Polylines in back-buffer pixels, of any width (fractional widths give a
// thinner, fainter line when antialiased), in one Argb colour with alpha.
// Points are pixel centres, as the device's back buffer counts them.
// Draws are queued on the device and batched with everything else.
class Line {
 public:
  explicit Line(Device& device) : device_(device) {}

  void SetWidth(float width) { width_ = width; }
  float Width() const { return width_; }
  void SetAntialias(bool on) { antialias_ = on; }
  bool Antialias() const { return antialias_; }

  // Begin and End bracket a group of draws; a draw outside them is fine too.
  void Begin() {}
  void End() {}
  // The polyline through `count` points; fewer than 2 draw nothing.
  void Draw(const Vec2* points, int count, Argb color);

 private:
  Device& device_;
  float width_ = 1.0f;
  bool antialias_ = false;
};

}  // namespace platform::gfx
