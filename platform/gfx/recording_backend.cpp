/*
 * Keeps a copy of each polyline and each stretched picture instead of drawing it, so later changes
 * to the caller's arrays leave the records as they were; Clear empties both lists.
 */
#include "platform/gfx/recording_backend.h"

namespace platform::gfx {

void RecordingBackend::DrawLine(const Vec2* points, int count, Argb color) {
  if (!points || count < 2) return;
  LineDraw draw;
  draw.points.assign(points, points + count);
  draw.color = color;
  // Width and antialias are taken as set at the time of the call, so a later SetLineWidth leaves
  // lines already kept unchanged.
  draw.width = width_;
  draw.antialias = antialias_;
  lines.push_back(std::move(draw));
}

void RecordingBackend::StretchPixels(const Argb* pixels, int width, int height, float left, float top, float right,
                                     float bottom, bool unchanged) {
  if (!pixels || width <= 0 || height <= 0) return;
  StretchDraw draw;
  draw.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  draw.width = width;
  draw.height = height;
  draw.left = left;
  draw.top = top;
  draw.right = right;
  draw.bottom = bottom;
  draw.unchanged = unchanged;
  stretches.push_back(std::move(draw));
}

void RecordingBackend::Clear() {
  lines.clear();
  stretches.clear();
}

}  // namespace platform::gfx
