#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/draw_target.h"
#include "platform/ui/system_colors.h"

class ZXBase;

// A level bar: a horizontal line from (X, Y) whose length is
// Value / Maximum of Width pixels (longer for a value above the maximum).
class BargarphLine {
 public:
  BargarphLine(ZXBase* base, int x, int y, int width, int lineWidth);
  ~BargarphLine();
  BargarphLine(const BargarphLine&) = delete;
  BargarphLine& operator=(const BargarphLine&) = delete;

  // Nothing while invisible, with a maximum of 0 or with a value of 0 (the
  // drawing target would show a line of no length as a dot).
  void Render();

  ZXBase* Base = nullptr;
  std::int32_t Width = 0;
  std::int32_t LineWidth = 1;
  std::int32_t X = 0, Y = 0;
  std::unique_ptr<platform::gfx::DrawTarget2D> Line;  // null without a device
  platform::gfx::Vec2 Points[2];
  bool Visible = false;
  bool Antialias = false;  // smooth edges (the fingerprint screens switch it on)
  std::uint32_t Maximum = 0;
  std::uint32_t Value = 0;
  TColor Color = 0x00FF00;
};
