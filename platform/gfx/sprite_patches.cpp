/*
 * Sorts the picture's cells once, when constructed, into clear, solid or mixed, each verdict
 * widened over the cells around it. A draw lays a grid of transformed cell corners and merges each
 * row's runs of like cells into quads: mixed runs sampled from the texture, solid runs filled in
 * their colour without one, clear runs left out. The grid and vertex lists live in scratch_,
 * reused by every draw. SolidBoxes builds the same grid to give boxes that a later Draw may take
 * as `covered`.
 */
#include "platform/gfx/sprite_patches.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"

namespace platform::gfx {
namespace {

// 64 / 32 = 2: a verdict looks two cells out on each side, a 5 x 5 block where the picture is
// large enough.
constexpr int kReach = SpritePatches::kMargin / SpritePatches::kCell;  // cells
constexpr Argb kOpaqueWhite = 0xFFFFFFFFu;

// What one cell holds on its own: clear, one opaque colour, or neither.
struct BlockSummary {
  bool clear = true;
  bool solid = true;
  Argb color = 0;
};

// Solid needs every texel equal to the first one and that one fully opaque; the scan stops after a
// row in which both verdicts have turned false.
BlockSummary Summarise(const Argb* pixels, int width, int x0, int y0, int x1, int y1) {
  BlockSummary block;
  block.color = pixels[static_cast<size_t>(y0) * width + x0];
  for (int y = y0; y < y1 && (block.clear || block.solid); ++y) {
    const Argb* row = pixels + static_cast<size_t>(y) * width;
    for (int x = x0; x < x1; ++x) {
      block.clear = block.clear && (row[x] >> 24) == 0;
      block.solid = block.solid && row[x] == block.color;
    }
  }
  block.solid = block.solid && (block.color >> 24) == 0xFFu;
  return block;
}

// The smaller stretch, in target pixels, of one texel under the 2 x 2
// part of `transform` and the target's scale.
float SmallestStretch(const Matrix& transform, Vec2 targetScale) {
  // Example: a uniform scale of 2 with target scale 1 gives a = d = 2, b = c = 0, so p = 8, q = 4,
  // the root term is 0, smallest is 4 and the result is 2.
  const double a = transform.m[0][0] * targetScale.x, b = transform.m[0][1] * targetScale.y;
  const double c = transform.m[1][0] * targetScale.x, d = transform.m[1][1] * targetScale.y;
  // Singular values of [[a, b], [c, d]]: the roots of the eigenvalues of its Gram matrix.
  const double p = a * a + b * b + c * c + d * d, q = a * d - b * c;
  const double smallest = (p - std::sqrt(std::max(0.0, p * p - 4 * q * q))) / 2;
  return static_cast<float>(std::sqrt(std::max(0.0, smallest)));
}

// Reads the first point before the loop, so the list must not be empty; every caller passes two or
// four points.
Box BoxAround(std::initializer_list<Vec3> points) {
  Box box{points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y};
  for (const Vec3& p : points) {
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// The corners of a texture's cells of `cell` texels, placed as Sprite::Draw
// places the texture's own corners; kept in `points`.
class CornerGrid {
 public:
  CornerGrid(int width, int height, int cell, const Matrix& transform, const Vec3& centre, const Vec3& position,
             std::vector<Vec3>& points)
      : width_(width), height_(height), cell_(cell), columns_((width + cell - 1) / cell), points_(points) {
    // Counts round up and X, Y clamp to the picture's size, so a last partial cell ends at the
    // edge: width 70 with cell 32 gives corners at 0, 32, 64 and 70.
    const int rows = (height + cell - 1) / cell;
    points_.clear();
    points_.reserve(static_cast<size_t>(columns_ + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= columns_; ++i) {
        const Vec3 local{static_cast<float>(X(i)) - centre.x + position.x,
                         static_cast<float>(Y(j)) - centre.y + position.y, position.z};
        points_.push_back(TransformCoord(local, transform));
      }
  }
  const Vec3& At(int column, int row) const { return points_[static_cast<size_t>(row) * (columns_ + 1) + column]; }
  // Two triangles over cells [i0, i1) of row j, in Sprite::Draw's order.
  void AddQuad(std::vector<Vertex2D>& out, int i0, int i1, int j, Argb color) const {
    // Texture coordinates are the corners' fractions of the picture, so a merged run samples
    // exactly the texels its cells span.
    const float u0 = static_cast<float>(X(i0)) / width_, u1 = static_cast<float>(X(i1)) / width_;
    const float v0 = static_cast<float>(Y(j)) / height_, v1 = static_cast<float>(Y(j + 1)) / height_;
    const Vertex2D tl{At(i0, j).x, At(i0, j).y, u0, v0, color, 0, 0};
    const Vertex2D tr{At(i1, j).x, At(i1, j).y, u1, v0, color, 0, 0};
    const Vertex2D bl{At(i0, j + 1).x, At(i0, j + 1).y, u0, v1, color, 0, 0};
    const Vertex2D br{At(i1, j + 1).x, At(i1, j + 1).y, u1, v1, color, 0, 0};
    out.insert(out.end(), {tl, tr, bl, tr, br, bl});
  }

 private:
  int X(int column) const { return std::min(column * cell_, width_); }
  int Y(int row) const { return std::min(row * cell_, height_); }

  int width_, height_, cell_, columns_;
  std::vector<Vec3>& points_;
};

}  // namespace

SpritePatches::SpritePatches(const Argb* pixels, int width, int height)
    : width_(width),
      height_(height),
      columns_((width + kCell - 1) / kCell),
      rows_((height + kCell - 1) / kCell) {
  // With no cells, Draw always takes the whole-texture path, SolidBoxes returns nothing and Count
  // returns zero.
  if (pixels == nullptr || width <= 0 || height <= 0) {
    columns_ = rows_ = 0;
    return;
  }
  std::vector<BlockSummary> blocks(static_cast<size_t>(columns_) * rows_);
  for (int j = 0; j < rows_; ++j)
    for (int i = 0; i < columns_; ++i)
      blocks[static_cast<size_t>(j) * columns_ + i] = Summarise(
          pixels, width, i * kCell, j * kCell, std::min((i + 1) * kCell, width), std::min((j + 1) * kCell, height));
  cells_.resize(blocks.size());
  for (int j = 0; j < rows_; ++j)
    for (int i = 0; i < columns_; ++i) {
      const BlockSummary& own = blocks[static_cast<size_t>(j) * columns_ + i];
      bool clear = true, solid = true;
      // A cell is clear only if every cell within kReach is clear, and solid only if every such
      // cell is solid in the cell's own colour; otherwise it is mixed.
      for (int n = std::max(0, j - kReach); n <= std::min(rows_ - 1, j + kReach); ++n)
        for (int m = std::max(0, i - kReach); m <= std::min(columns_ - 1, i + kReach); ++m) {
          const BlockSummary& near = blocks[static_cast<size_t>(n) * columns_ + m];
          clear = clear && near.clear;
          solid = solid && near.solid && near.color == own.color;
        }
      Cell& cell = cells_[static_cast<size_t>(j) * columns_ + i];
      cell.kind = clear ? Kind::Clear : solid ? Kind::Solid : Kind::Mixed;
      cell.color = own.color;
    }
}

void SpritePatches::Draw(Device& device, const Texture& texture, const Matrix& transform, const Vec3& centre,
                         const Vec3& position, Argb color, std::span<const Box> covered) const {
  // Cutting needs cells, a texture of the summarised size, and a texel at least 1/16 of a target
  // pixel across, the scale the header's margin is sized for.
  const bool cut = !cells_.empty() && texture.Width() == width_ && texture.Height() == height_ &&
                   SmallestStretch(transform, device.TargetScale()) * kMostTexelsPerPixel >= 1.0f;
  std::vector<Vertex2D>& sampled = scratch_.sampled;
  std::vector<Vertex2D>& filled = scratch_.filled;
  sampled.clear();
  filled.clear();
  if (!cut) {
    // One cell as large as the texture: Sprite::Draw's quad.
    const int whole = std::max({texture.Width(), texture.Height(), 1});
    CornerGrid(texture.Width(), texture.Height(), whole, transform, centre, position, scratch_.corners)
        .AddQuad(sampled, 0, 1, 0, color);
    device.Queue2D(&texture, Sampling::TextureFilter, sampled.data(), sampled.size());
    return;
  }
  const CornerGrid grid(width_, height_, kCell, transform, centre, position, scratch_.corners);
  // Solid cells are filled only under an opaque white tint; with any other tint they are sampled
  // as mixed, so the tint still applies.
  const bool fillSolid = color == kOpaqueWhite;
  for (int j = 0; j < rows_; ++j) {
    int runStart = 0;
    Kind runKind = Kind::Clear;
    Argb runColor = 0;
    const auto endRun = [&](int end) {
      if (runKind == Kind::Mixed) grid.AddQuad(sampled, runStart, end, j, color);
      if (runKind == Kind::Solid) grid.AddQuad(filled, runStart, end, j, runColor);
    };
    for (int i = 0; i < columns_; ++i) {
      const Cell& cell = At(i, j);
      Kind kind = cell.kind == Kind::Solid && !fillSolid ? Kind::Mixed : cell.kind;
      // A drawn cell whose transformed bounding box lies wholly inside one covered box is dropped
      // as if clear.
      if (kind != Kind::Clear && !covered.empty()) {
        const Box box = BoxAround({grid.At(i, j), grid.At(i + 1, j), grid.At(i, j + 1), grid.At(i + 1, j + 1)});
        if (std::any_of(covered.begin(), covered.end(), [&](const Box& c) { return Inside(box, c); }))
          kind = Kind::Clear;
      }
      const Argb kindColor = kind == Kind::Solid ? cell.color : 0;
      // Runs break on a change of kind or of solid colour. Example: kinds M M S S C M, both S red,
      // give a sampled quad over columns 0 to 2, a red fill over 2 to 4 and a sampled quad over 5
      // to 6.
      if (kind != runKind || kindColor != runColor) {
        endRun(i);
        runStart = i;
        runKind = kind;
        runColor = kindColor;
      }
    }
    endRun(columns_);
  }
  // The cells do not overlap: which goes first makes no difference.
  if (!filled.empty()) device.Queue2D(nullptr, Sampling::TextureFilter, filled.data(), filled.size());
  if (!sampled.empty()) device.Queue2D(&texture, Sampling::TextureFilter, sampled.data(), sampled.size());
}

std::vector<Box> SpritePatches::SolidBoxes(const Matrix& transform, const Vec3& centre, const Vec3& position) const {
  // Only placements whose off-diagonal terms are zero give boxes.
  if (cells_.empty() || transform.m[0][1] != 0.0f || transform.m[1][0] != 0.0f) return {};
  std::vector<Vec3> corners;
  const CornerGrid grid(width_, height_, kCell, transform, centre, position, corners);
  const Box whole = BoxAround({grid.At(0, 0), grid.At(columns_, rows_)});
  bool any = false;
  // open grows to the bounding box of every non-solid cell, clear cells included, since they cover
  // nothing below.
  Box open = whole;
  for (int j = 0; j < rows_; ++j)
    for (int i = 0; i < columns_; ++i) {
      if (At(i, j).kind == Kind::Solid) continue;
      const Box cell = BoxAround({grid.At(i, j), grid.At(i + 1, j + 1)});
      open = any ? BoxAround({{open.left, open.top, 0}, {open.right, open.bottom, 0}, {cell.left, cell.top, 0},
                              {cell.right, cell.bottom, 0}})
                 : cell;
      any = true;
    }
  // A pixel inside the rectangle's edges, a pixel off the other cells.
  const Box inner{whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1};
  if (!any) return {inner};
  // Where the open box reaches an edge of the rectangle, the box on that side ends before it
  // starts (bottom < top or right < left), so no cell box lies inside it in Draw's test.
  const float openLeft = open.left - 1, openTop = open.top - 1, openRight = open.right + 1,
              openBottom = open.bottom + 1;
  return {{inner.left, inner.top, inner.right, openTop},
          {inner.left, openBottom, inner.right, inner.bottom},
          {inner.left, inner.top, openLeft, inner.bottom},
          {openRight, inner.top, inner.right, inner.bottom}};
}

int SpritePatches::Count(bool clear, bool solid) const {
  // Clear takes precedence over solid, so Count(true, true) counts clear cells.
  const Kind kind = clear ? Kind::Clear : solid ? Kind::Solid : Kind::Mixed;
  return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [&](const Cell& c) { return c.kind == kind; }));
}

}  // namespace platform::gfx
