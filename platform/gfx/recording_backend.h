#pragma once

#include <vector>

#include "platform/gfx/draw_target.h"

namespace platform::gfx {

// A drawing target that keeps what it is asked to draw instead of drawing
// it: every polyline with its points, colour, width and antialias state,
// and every stretched picture. For checking geometry without a device.
class RecordingBackend final : public DrawTarget2D {
 public:
  struct LineDraw {
    std::vector<Vec2> points;
    Argb color = 0;
    float width = 0;
    bool antialias = false;
  };
  struct StretchDraw {
    std::vector<Argb> pixels;
    int width = 0, height = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    bool unchanged = false;
  };

  void SetLineWidth(float width) override { width_ = width; }
  float LineWidth() const override { return width_; }
  void SetAntialias(bool on) override { antialias_ = on; }
  void DrawLine(const Vec2* points, int count, Argb color) override;
  void StretchPixels(const Argb* pixels, int width, int height, float left, float top, float right,
                     float bottom, bool unchanged) override;

  void Clear();

  std::vector<LineDraw> lines;
  std::vector<StretchDraw> stretches;

 private:
  float width_ = 1.0f;
  bool antialias_ = false;
};

}  // namespace platform::gfx
