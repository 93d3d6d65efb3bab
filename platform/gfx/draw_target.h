#pragma once

#include <memory>

#include "platform/gfx/types.h"

namespace platform::gfx {

class Device;
class Line;
class Texture;

// The 2D drawing a measurement display needs: polylines of a width and an
// Argb colour, and a picture of Argb pixels stretched onto a rectangle
// (nearest sampling), both in back-buffer pixels and in the order asked for.
// The device draws them; tests put a recorder in its place.
class DrawTarget2D {
 public:
  virtual ~DrawTarget2D() = default;

  virtual void SetLineWidth(float width) = 0;
  virtual float LineWidth() const = 0;
  virtual void SetAntialias(bool on) = 0;
  // The polyline through `count` points; fewer than 2 draw nothing.
  virtual void DrawLine(const Vec2* points, int count, Argb color) = 0;
  // `count` vertical segments, each in its colour: the picture DrawLine
  // gives for each in turn.
  virtual void DrawColumnSpans(const ColumnSpan* spans, int count) {
    for (int i = 0; i < count; ++i) {
      const Vec2 ends[2] = {{spans[i].x, spans[i].y0}, {spans[i].x, spans[i].y1}};
      DrawLine(ends, 2, spans[i].color);
    }
  }
  // `pixels` (width x height, top row first) stretched onto the rectangle.
  // `unchanged`: the same pixels at the same place as at the last call, so
  // a target that kept them need not take them again.
  virtual void StretchPixels(const Argb* pixels, int width, int height, float left, float top, float right,
                             float bottom, bool unchanged) = 0;
};

// Draws on a device through its line object and one stretch texture that
// follows the size of the picture.
class DeviceDrawTarget final : public DrawTarget2D {
 public:
  explicit DeviceDrawTarget(Device& device);
  ~DeviceDrawTarget() override;

  void SetLineWidth(float width) override;
  float LineWidth() const override;
  void SetAntialias(bool on) override;
  void DrawLine(const Vec2* points, int count, Argb color) override;
  void DrawColumnSpans(const ColumnSpan* spans, int count) override;
  void StretchPixels(const Argb* pixels, int width, int height, float left, float top, float right,
                     float bottom, bool unchanged) override;

 private:
  Device& device_;
  std::unique_ptr<Line> line_;
  std::unique_ptr<Texture> stretch_;
  const Argb* stretchedFrom_ = nullptr;  // the pixels the texture holds
};

}  // namespace platform::gfx
