#include "platform/gfx/rectangle_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::gfx {
namespace {

// The rasteriser places corners on a grid of 1/256 pixel, rounding to the
// nearest point (an even one when halfway), and takes the pixels whose
// centres lie inside. A centre on a rectangle's left or lower edge is
// inside, one on its right or upper edge outside: OpenGL counts rows from
// the bottom, so the lower edge is the top one in the rasteriser's eyes.
constexpr float kSubpixels = 256.0f;

// Where a back-buffer coordinate lands on the target, in grid points less
// the half pixel to the first centre.
float OnGrid(float a, float scale) { return std::nearbyint(a * scale * kSubpixels) - kSubpixels / 2; }

// The target pixels [from, past) that a rectangle covers from a to b.
struct PixelRange {
  int from, past;
};

PixelRange Columns(float a, float b, float scale) {
  return {static_cast<int>(std::ceil(OnGrid(a, scale) / kSubpixels)),
          static_cast<int>(std::ceil(OnGrid(b, scale) / kSubpixels))};
}

PixelRange Rows(float a, float b, float scale) {
  return {static_cast<int>(std::floor(OnGrid(a, scale) / kSubpixels)) + 1,
          static_cast<int>(std::floor(OnGrid(b, scale) / kSubpixels)) + 1};
}

// A rectangle's corners as AddRectangle lays them: 0 (left, top), 2
// (right) and 4 (bottom).
struct TargetRectangle {
  PixelRange columns, rows;
  Argb color;
};

TargetRectangle OnTarget(const Vertex2D* corners, Vec2 scale) {
  return {Columns(corners[0].x, corners[2].x, scale.x), Rows(corners[0].y, corners[4].y, scale.y),
          corners[0].color};
}

// The target pixels the rectangles lie in, and how many they cover (those
// covered twice counted twice).
struct Extent {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  size_t rectangles = 0;
  double covered = 0;

  bool Empty() const { return left >= right || top >= bottom; }
  double Area() const { return Empty() ? 0.0 : static_cast<double>(right - left) * (bottom - top); }
};

Extent ExtentOf(const std::vector<Vertex2D>& quads, Vec2 scale) {
  Extent extent;
  for (size_t q = 0; q + 6 <= quads.size(); q += 6) {
    const TargetRectangle r = OnTarget(&quads[q], scale);
    if (r.columns.from >= r.columns.past || r.rows.from >= r.rows.past) continue;
    extent.left = std::min(extent.left, r.columns.from);
    extent.right = std::max(extent.right, r.columns.past);
    extent.top = std::min(extent.top, r.rows.from);
    extent.bottom = std::max(extent.bottom, r.rows.past);
    ++extent.rectangles;
    extent.covered += static_cast<double>(r.columns.past - r.columns.from) * (r.rows.past - r.rows.from);
  }
  return extent;
}

// A software renderer sets up a rectangle at about the cost of filling this
// many pixels (measured with Mesa's on displays of bars).
constexpr double kPixelsPerRectangle = 128;
constexpr size_t kFewestRectangles = 32;

}  // namespace

bool PictureDrawsFaster(const std::vector<Vertex2D>& quads, Vec2 scale) {
  if (quads.size() < kFewestRectangles * 6) return false;
  const Extent extent = ExtentOf(quads, scale);
  return extent.rectangles >= kFewestRectangles &&
         extent.Area() - extent.covered < kPixelsPerRectangle * static_cast<double>(extent.rectangles);
}

bool PaintRectangles(const std::vector<Vertex2D>& quads, Vec2 scale, RectanglePicture& picture) {
  const Extent extent = ExtentOf(quads, scale);
  if (extent.Empty()) return false;
  picture.left = extent.left;
  picture.top = extent.top;
  picture.width = extent.right - extent.left;
  picture.height = extent.bottom - extent.top;
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0u);

  for (size_t q = 0; q + 6 <= quads.size(); q += 6) {
    const TargetRectangle r = OnTarget(&quads[q], scale);
    if (r.columns.from >= r.columns.past) continue;
    const bool seeThrough = (r.color >> 24) != 0xFFu;
    for (int y = r.rows.from; y < r.rows.past; ++y) {
      Argb* from = picture.pixels.data() + static_cast<size_t>(y - picture.top) * picture.width +
                   (r.columns.from - picture.left);
      Argb* past = from + (r.columns.past - r.columns.from);
      if (seeThrough && std::any_of(from, past, [](Argb below) { return (below >> 24) != 0; })) return false;
      std::fill(from, past, r.color);
    }
  }
  return true;
}

std::array<Vertex2D, 6> OneToOneQuad(const RectanglePicture& picture, Vec2 scale) {
  return TextureQuad(static_cast<float>(picture.left) / scale.x, static_cast<float>(picture.top) / scale.y,
                     static_cast<float>(picture.left + picture.width) / scale.x,
                     static_cast<float>(picture.top + picture.height) / scale.y);
}

}  // namespace platform::gfx
