#pragma once

#include <span>
#include <vector>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

class Device;
class Texture;

// A box in back-buffer pixels.
struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// A sprite's picture cut into square cells, each sorted once by its texels:
// clear (alpha 0), solid (one opaque colour) or mixed. Each judgement holds
// for the cell and a margin around it, so that it holds for every mip level
// a draw samples as long as a texel is at most kMostTexelsPerPixel pixels
// across. Drawn, the cells give the picture Sprite::Draw gives for the
// whole texture at far fewer sampled and blended pixels: clear cells are
// left out (they would change nothing), solid ones are filled without
// texture and blending when the tint is opaque white, and only mixed cells
// are sampled. Coarser draws take the whole texture as Sprite::Draw does.
class SpritePatches {
 public:
  static constexpr int kCell = 32;    // texels
  static constexpr int kMargin = 64;  // texels on each side: reach of a bilinear sample of level 5
  static constexpr float kMostTexelsPerPixel = 16.0f;  // level 4 at most, one level to spare

  // `pixels` (Argb, top row first): level 0 of `texture` as uploaded.
  SpritePatches(const Argb* pixels, int width, int height);

  // Queues the sprite as Sprite::Draw(texture, centre, position, color)
  // with `transform` would: the same corners and the same texture filter.
  // Cells that lie wholly inside one of `covered` are left out as well
  // (boxes that a later draw covers with opaque colours).
  void Draw(Device& device, const Texture& texture, const Matrix& transform, const Vec3& centre,
            const Vec3& position, Argb color, std::span<const Box> covered = {}) const;

  // Boxes that the sprite, drawn in opaque white with a placement that
  // neither turns nor skews it, covers with its solid cells alone: the
  // parts of its rectangle above, below, left and right of its other cells,
  // each a pixel inside its edges. None for a turned placement.
  std::vector<Box> SolidBoxes(const Matrix& transform, const Vec3& centre, const Vec3& position) const;

  // How many cells of each kind (for tests).
  int Count(bool clear, bool solid) const;

 private:
  enum class Kind : uint8_t { Clear, Solid, Mixed };
  struct Cell {
    Kind kind = Kind::Mixed;
    Argb color = 0;  // of a solid cell
  };

  const Cell& At(int column, int row) const { return cells_[static_cast<size_t>(row) * columns_ + column]; }

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  // What a draw works in, kept from draw to draw (main thread).
  struct Scratch {
    std::vector<Vec3> corners;
    std::vector<Vertex2D> sampled, filled;
  };
  mutable Scratch scratch_;
};

}  // namespace platform::gfx
