/*
 * Builds one quad from the texture's size, the placement and the sprite transform, and hands its
 * six corners to the device's 2D queue.
 */
#include "platform/gfx/sprite.h"

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/device.h"

namespace platform::gfx {

void Sprite::Draw(const Texture* texture, const Vec3& centre, const Vec3& position, Argb color) {
  if (!texture) return;
  const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  auto corner = [&](float u, float v) {
    // Example: a 64 x 32 texture with centre (32, 16) at position (100, 50) puts corner (1, 1) at
    // local (132, 66) before the transform.
    const Vec3 local{u * w - centre.x + position.x, v * h - centre.y + position.y, position.z};
    const Vec3 p = TransformCoord(local, transform_);
    return Vertex2D{p.x, p.y, u, v, color, 0, 0};
  };
  const Vertex2D topLeft = corner(0, 0), topRight = corner(1, 0);
  const Vertex2D bottomLeft = corner(0, 1), bottomRight = corner(1, 1);
  const Vertex2D quad[6] = {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft};
  device_.Queue2D(texture, Sampling::TextureFilter, quad, 6);
}

}  // namespace platform::gfx
