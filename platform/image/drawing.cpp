/*
 * Draws into a PixelView: rectangles and axis-aligned ellipses, in colour or as 1-bit pixels. It
 * also blends one RGBA picture over another, remaps 8-bit samples for brightness and contrast, and
 * turns HSV into RGB. The Ellipse template only works out the geometry and hands each row or point
 * to its span and point callbacks. The public drawing calls pass callbacks that go through
 * FillRect, PutPixel or PutBit, so clipping happens there, while FilledEllipseRows exposes the
 * same rows unclipped. A colour writes its first bytesPerPixel bytes.
 */
#include "platform/image/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::image {
namespace {

// Can return an empty or inverted rectangle when the input lies wholly outside the image; callers
// check Empty, or their loops run zero times.
PixelRect Clip(PixelRect r, const PixelView& image) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, image.width);
  r.bottom = std::min(r.bottom, image.height);
  return r;
}

void PutPixel(const PixelView& image, int x, int y, const Rgba& colour) {
  // Points outside the image are dropped silently, so an ellipse may run off the edges.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::memcpy(image.data + image.stride * y + static_cast<size_t>(x) * image.bytesPerPixel, colour.data(),
              image.bytesPerPixel);
}

void PutBit(const PixelView& image, int x, int y, bool set) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  // Pixel x sits in byte x / 8, most significant bit first: x = 10 is byte 1 with mask 0x20.
  uint8_t& byte = image.data[image.stride * y + x / 8];
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = set ? (byte | mask) : (byte & ~mask);
}

// Calls span(y, x0, x1) for every row of a filled ellipse (x1 inclusive),
// or point(x, y) for every pixel of its outline.
template <typename Span, typename Point>
void Ellipse(int cx, int cy, int rx, int ry, bool fill, Span span, Point point) {
  if (rx < 0 || ry < 0) return;
  auto halfWidth = [&](int dy) {
    if (ry == 0) return rx;
    const double t = 1.0 - (static_cast<double>(dy) * dy) / (static_cast<double>(ry) * ry);
    return t <= 0.0 ? 0 : static_cast<int>(std::floor(rx * std::sqrt(t) + 0.5));
  };
  if (fill) {
    // Each of the 2 * ry + 1 rows, top first, spans cx - hw to cx + hw inclusive.
    for (int dy = -ry; dy <= ry; ++dy) {
      const int hw = halfWidth(dy);
      span(cy + dy, cx - hw, cx + hw);
    }
    return;
  }
  // Outline: per row the run between this row's and the next row's width,
  // so steep parts stay connected.
  for (int dy = -ry; dy <= ry; ++dy) {
    const int hw = halfWidth(dy);
    const int towardCentre = dy < 0 ? dy + 1 : dy - 1;
    // The centre row has no row nearer the centre, so it takes only its two end points.
    const int inner = (dy == 0) ? hw : std::min(hw, halfWidth(towardCentre) + 1);
    for (int x = inner; x <= hw; ++x) {
      point(cx - x, cy + dy);
      point(cx + x, cy + dy);
    }
    // The top and bottom rows are drawn across their whole width to close the outline.
    if (dy == -ry || dy == ry)
      for (int x = -hw; x <= hw; ++x) point(cx + x, cy + dy);
  }
}

}  // namespace

void FillRect(const PixelView& image, PixelRect rect, const Rgba& colour) {
  rect = Clip(rect, image);
  if (rect.Empty()) return;
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* p = image.data + image.stride * y + static_cast<size_t>(rect.left) * image.bytesPerPixel;
    // Writes pixel by pixel, because a colour of 1, 3 or 4 bytes cannot be spread with memset.
    for (int x = rect.left; x < rect.right; ++x, p += image.bytesPerPixel)
      std::memcpy(p, colour.data(), image.bytesPerPixel);
  }
}

void FillRectOneBit(const PixelView& image, PixelRect rect, bool set) {
  rect = Clip(rect, image);
  // Goes bit by bit through PutBit, which checks the bounds again; an inverted rectangle runs no
  // rows.
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) PutBit(image, x, y, set);
}

void DrawEllipse(const PixelView& image, int cx, int cy, int rx, int ry, const Rgba& colour, bool fill) {
  // The span's x1 is inclusive while PixelRect's right is exclusive, hence x1 + 1; each row
  // becomes a one-row FillRect.
  Ellipse(
      cx, cy, rx, ry, fill,
      [&](int y, int x0, int x1) { FillRect(image, {x0, y, x1 + 1, y + 1}, colour); },
      [&](int x, int y) { PutPixel(image, x, y, colour); });
}

void DrawEllipseOneBit(const PixelView& image, int cx, int cy, int rx, int ry, bool set, bool fill) {
  Ellipse(
      cx, cy, rx, ry, fill,
      [&](int y, int x0, int x1) { FillRectOneBit(image, {x0, y, x1 + 1, y + 1}, set); },
      [&](int x, int y) { PutBit(image, x, y, set); });
}

void FilledEllipseRows(int cx, int cy, int rx, int ry, const std::function<void(int y, int x0, int x1)>& row) {
  // The point callback does nothing because a fill produces only rows; nothing is clipped here.
  Ellipse(cx, cy, rx, ry, true, row, [](int, int) {});
}

void AlphaBlendRgba(const PixelView& image, const PixelView& top, int x, int y) {
  // Clipping gives the part of the image that `top` covers. The offsets row - y and area.left - x
  // then find the matching pixel of `top`, skipping whatever lies above or left of the image.
  const PixelRect area = Clip({x, y, x + top.width, y + top.height}, image);
  for (int row = area.top; row < area.bottom; ++row) {
    uint8_t* dst = image.data + image.stride * row + static_cast<size_t>(area.left) * 4;
    const uint8_t* src = top.data + top.stride * (row - y) + static_cast<size_t>(area.left - x) * 4;
    for (int col = area.left; col < area.right; ++col, dst += 4, src += 4) {
      const unsigned a = src[3];
      // Rounded to nearest by + 127: top 255 with a = 128 over 0 gives (32640 + 127) / 255 = 128.
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a + dst[c] * (255 - a) + 127) / 255);
    }
  }
}

void AdjustBrightnessContrast(const PixelView& image, int channels, double brightness, double contrast) {
  uint8_t table[256];
  // Positive contrast steepens by 1 / (1 - contrast), so 0.5 gives gain 2; negative contrast
  // flattens, so -0.5 gives 0.5. The 1e-3 floor keeps contrast 1 from dividing by zero and gives
  // gain 1000.
  const double gain = contrast >= 0 ? 1.0 / std::max(1e-3, 1.0 - contrast) : 1.0 + contrast;
  for (int v = 0; v < 256; ++v) {
    // Samples stretch about mid-grey 127.5, and brightness shifts them by up to 255. For v = 200,
    // contrast 0.5 and brightness 0, the result is 272.5, clamped to 255.
    const double out = (v - 127.5) * gain + 127.5 + brightness * 255.0;
    table[v] = static_cast<uint8_t>(std::clamp(std::lround(out), 0L, 255L));
  }
  // For RGBA the fourth byte is alpha and is skipped.
  const int colourChannels = channels == 4 ? 3 : channels;
  for (int y = 0; y < image.height; ++y) {
    uint8_t* p = image.data + image.stride * y;
    for (int x = 0; x < image.width; ++x, p += channels)
      for (int c = 0; c < colourChannels; ++c) p[c] = table[p[c]];
  }
}

Rgba HsvToRgb(double hue, double saturation, double value) {
  hue = std::fmod(hue, 360.0);
  // fmod keeps the sign, so -30 becomes 330.
  if (hue < 0) hue += 360.0;
  saturation = std::clamp(saturation, 0.0, 1.0);
  value = std::clamp(value, 0.0, 255.0);
  const double sector = hue / 60.0;
  // The % 6 maps a hue that rounds up to exactly 360 after the wrap back to sector 0.
  const int index = static_cast<int>(sector) % 6;
  const double f = sector - std::floor(sector);
  const double p = value * (1.0 - saturation);
  const double q = value * (1.0 - saturation * f);
  const double t = value * (1.0 - saturation * (1.0 - f));
  double r = 0, g = 0, b = 0;
  switch (index) {
    case 0: r = value; g = t; b = p; break;
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    // Sector 5 (300 to 360 degrees). For hue 330, saturation 1 and value 255: f = 0.5, p = 0 and q
    // = 127.5, giving (255, 0, 128).
    default: r = value; g = p; b = q; break;
  }
  auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return {byte(r), byte(g), byte(b), 255};
}

}  // namespace platform::image
