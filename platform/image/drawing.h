#pragma once

#include <functional>

#include "platform/image/pixel_ops.h"

namespace platform::image {

// Colours are R, G, B, A; an image of 1 byte per pixel takes R, of 3 takes
// R, G, B. The rectangle and ellipse are clipped to the image.
void FillRect(const PixelView& image, PixelRect rect, const Rgba& colour);
void FillRectOneBit(const PixelView& image, PixelRect rect, bool set);
// Axis-aligned ellipse about (cx, cy); filled, or its one-pixel outline.
void DrawEllipse(const PixelView& image, int cx, int cy, int rx, int ry, const Rgba& colour, bool fill);
void DrawEllipseOneBit(const PixelView& image, int cx, int cy, int rx, int ry, bool set, bool fill);
// The rows of the filled ellipse DrawEllipse draws, unclipped: row(y, x0,
// x1) with x1 inclusive, top row first.
void FilledEllipseRows(int cx, int cy, int rx, int ry, const std::function<void(int y, int x0, int x1)>& row);

// Blends the RGBA `top` over the RGBA `image` with its top-left corner at
// (x, y): colour = top x a + image x (1 - a); the image's alpha stays.
void AlphaBlendRgba(const PixelView& image, const PixelView& top, int x, int y);

// brightness and contrast in -1 .. 1 (0 = unchanged); every colour sample
// of 8-bit RGB, RGBA or grey; alpha is left alone.
void AdjustBrightnessContrast(const PixelView& image, int channels, double brightness, double contrast);

// Hue in degrees (any value, taken modulo 360), saturation 0 .. 1, value
// 0 .. 255 -> red, green, blue.
Rgba HsvToRgb(double hue, double saturation, double value);

}  // namespace platform::image
