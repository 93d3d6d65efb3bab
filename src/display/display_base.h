#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/draw_target.h"
#include "platform/gfx/types.h"
#include "platform/ui/system_colors.h"

class ZXBase;

// A rectangle in the 1024 x 768 back-buffer space.
struct DisplayRectangle {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The display's drawing target on the base's device; null when the base
// or its device is missing.
std::unique_ptr<platform::gfx::DrawTarget2D> MakeDrawTarget(ZXBase* base);

// A rectangle on the back buffer with a background colour, a grid and an
// optional frame. Main thread only.
class DisplayBase {
 public:
  static constexpr int kMaxPoints = 4096;  // columns a display can draw

  DisplayBase(ZXBase* device, int width, int height);
  virtual ~DisplayBase();
  DisplayBase(const DisplayBase&) = delete;
  DisplayBase& operator=(const DisplayBase&) = delete;

  // Background, grid and frames. True when invisible; false without a
  // device or with a size below 1 x 1.
  virtual bool Render();
  void SetDisplayRect(int x, int y, int width, int height);
  // 0x00BBGGRR colour and alpha as ARGB.
  static platform::gfx::Argb D_RGBA(TColor color, std::uint8_t alpha);

  int PlotWidth() const { return DisplayRect.right - DisplayRect.left; }
  int PlotHeight() const { return DisplayRect.bottom - DisplayRect.top - MarginTop - MarginBottom; }
  // The rows of the plot's top and lower edge.
  int PlotTop() const { return DisplayRect.top + MarginTop; }
  int PlotBottom() const { return DisplayRect.bottom - MarginBottom; }

  ZXBase* Device = nullptr;
  int Width = 0;
  int Height = 0;
  TColor BackgroundColor = 0;
  int GridCountX = 10;
  int GridCountY = 10;
  TColor CurveColor = 0x00FFFF;
  TColor GridColor = 0x808080;
  std::uint8_t GridAlpha = 255;
  float LineWidth = 1.0f;
  int MarginTop = 0;
  int MarginBottom = 0;
  bool Visible = true;
  // The display's line object (it also stretches the waterfall picture).
  std::unique_ptr<platform::gfx::DrawTarget2D> Line;
  // Scratch point buffers of kMaxPoints points each.
  std::vector<platform::gfx::Vec2> Points[3];
  DisplayRectangle DisplayRect;
  TColor TextColor = 0xCEB64D;
  std::uint8_t Style = 0;
  bool ShowFrame = false;
  bool ShowRedFrame = false;

 protected:
  // The closed frame 8 pixels left and right of and 4 above and below the rectangle.
  void DrawFrame(TColor color);
  // A line from (x1, y1) to (x2, y2).
  void DrawSegment(float x1, float y1, float x2, float y2, platform::gfx::Argb color);
};
