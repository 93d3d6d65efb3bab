/*
 * Draws a display's background grid and frames on the shared device through a 2D line target. The
 * constructor sizes the three point buffers and makes the line target; Render sets the clear
 * colour, line width and antialiasing, then draws the grid inside DisplayRect between the margins,
 * and the frames on top.
 */
#include "src/display/display_base.h"

#include "src/display/directxbase.h"
#include "src/services/log.h"

std::unique_ptr<platform::gfx::DrawTarget2D> MakeDrawTarget(ZXBase* base) {
  if (!base || !base->Device) return nullptr;
  return std::make_unique<platform::gfx::DeviceDrawTarget>(*base->Device);
}

DisplayBase::DisplayBase(ZXBase* device, int width, int height) : Device(device), Width(width), Height(height) {
  GuardFatal("DisplayBase::DisplayBase", [&] {
    DisplayRect = {0, 0, width, height};
    for (auto& points : Points) points.resize(kMaxPoints);
    // Null without a device, in which case Render returns false.
    Line = MakeDrawTarget(device);
  });
}

DisplayBase::~DisplayBase() = default;

platform::gfx::Argb DisplayBase::D_RGBA(TColor color, std::uint8_t alpha) {
  // 0x808080 with alpha 255 becomes 0xFF808080.
  return (static_cast<platform::gfx::Argb>(alpha) << 24) | (ColorToD3D(color) & 0x00FFFFFFu);
}

void DisplayBase::SetDisplayRect(int x, int y, int width, int height) {
  // Stored as edges: x 10 and width 100 give left 10 and right 110.
  DisplayRect = {x, y, x + width, y + height};
}

void DisplayBase::DrawSegment(float x1, float y1, float x2, float y2, platform::gfx::Argb color) {
  const platform::gfx::Vec2 segment[2] = {{x1, y1}, {x2, y2}};
  Line->DrawLine(segment, 2, color);
}

void DisplayBase::DrawFrame(TColor color) {
  const auto& r = DisplayRect;
  const float left = static_cast<float>(r.left - 8), right = static_cast<float>(r.right + 8);
  const float top = static_cast<float>(r.top - 4), bottom = static_cast<float>(r.bottom + 4);
  const platform::gfx::Vec2 frame[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  // The width of 3 stays set on Line; Render sets LineWidth again at its start.
  Line->SetLineWidth(3.0f);
  Line->DrawLine(frame, 5, D_RGBA(color, 255));
}

bool DisplayBase::Render() {
  return GuardFatal("DisplayBase::Render", [&] {
    if (!Visible) return true;
    if (!Device || !Line) return false;
    if (Width < 1 || Height < 1) return false;
    // Only stores the colour on the base; the clear happens at the base's next Clear.
    Device->SetClearColor(BackgroundColor);
    Line->SetLineWidth(LineWidth);
    Line->SetAntialias(true);

    const auto& r = DisplayRect;
    const platform::gfx::Argb gridColor = D_RGBA(GridColor, GridAlpha);
    const float plotTop = static_cast<float>(PlotTop()), plotBottom = static_cast<float>(PlotBottom());
    if (GridCountX > 0) {
      // A rectangle from 0 to 1000 with 10 cells gives a step of 100 and lines at 0, 100, ...,
      // 1000; the +1 lets the last line through despite float rounding.
      const float stepX = static_cast<float>(r.right - r.left) / static_cast<float>(GridCountX);
      // A zero or negative step would never end the loop.
      if (stepX > 0)
        for (float x = static_cast<float>(r.left); x <= r.right + 1; x += stepX)
          DrawSegment(x, plotTop, x, plotBottom, gridColor);
    }
    if (GridCountY > 0) {
      const float stepY = static_cast<float>(PlotHeight()) / static_cast<float>(GridCountY);
      if (stepY > 0)
        for (float y = plotTop; y <= plotBottom + 1; y += stepY)
          DrawSegment(static_cast<float>(r.left), y, static_cast<float>(r.right), y, gridColor);
    }
    if (ShowFrame) DrawFrame(TextColor);
    if (ShowRedFrame) DrawFrame(0x0000FF);
    return true;
  });
}
