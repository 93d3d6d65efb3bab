#pragma once

#include <cstdint>
#include <string>

namespace platform::gfx {

// 32-bit colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
using Argb = uint32_t;

constexpr Argb MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | b;
}

struct Vec2 {
  float x = 0, y = 0;
};

// How a picture's texels reach the pixels it covers: the nearest texel,
// a bilinear mix of the four nearest, or the device's texture filter.
enum class Sampling : uint8_t { Nearest, Smooth, TextureFilter };

// A vertical segment from (x, y0) to (x, y1) in one colour.
struct ColumnSpan {
  float x = 0, y0 = 0, y1 = 0;
  Argb color = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// A colour of four floats (1.0 = full), as lights and materials use.
struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};

enum class LightType : int { Point = 1, Spot = 2, Directional = 3 };

struct Light {
  LightType type = LightType::Point;
  ColorValue diffuse, specular, ambient;
  Vec3 position, direction;
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
  float theta = 0;  // inner cone angle, radians
  float phi = 0;    // outer cone angle, radians
};

struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
};

// A font as asked for. Nothing draws text with it; it is kept so that the
// code that sets fonts keeps its shape.
struct FontDesc {
  int height = 0;
  int width = 0;
  int weight = 0;
  int mipLevels = 1;
  bool italic = false;
  int charSet = 1;
  int outputPrecision = 0;
  int quality = 0;
  int pitchAndFamily = 0;
  std::string faceName;
};

// A frame's size in the pixels of the target it is drawn on.
struct TargetPixels {
  int width = 0;
  int height = 0;
  bool operator==(const TargetPixels&) const = default;
};

// A rectangle of such pixels, (0, 0) at the top left.
struct TargetRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Where the transform of a mesh draw comes from.
enum class TransformKind { World, View, Projection };

}  // namespace platform::gfx
