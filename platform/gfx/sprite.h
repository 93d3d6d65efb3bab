#pragma once

#include "platform/gfx/matrix.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

class Device;
class Texture;

// Draws textures in back-buffer pixels: the texture's point `centre` is
// placed at `position`, the result is transformed by the sprite transform
// (scaling, rotation about z, translation), and the texels are modulated
// by an Argb colour whose alpha is the opacity. Always alpha-blended.
class Sprite {
 public:
  explicit Sprite(Device& device) : device_(device) {}

  void SetTransform(const Matrix& transform) { transform_ = transform; }
  const Matrix& Transform() const { return transform_; }
  void Begin() {}
  void End() {}
  // A null texture draws nothing.
  void Draw(const Texture* texture, const Vec3& centre, const Vec3& position, Argb color);

 private:
  Device& device_;
  Matrix transform_;
};

}  // namespace platform::gfx
