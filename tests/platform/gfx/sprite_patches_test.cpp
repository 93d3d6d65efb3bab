// A sprite drawn in patches gives the picture of the whole sprite: checked
// against Sprite::Draw on the back buffer for placements of every kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/sprite_patches.h"
#include "platform/gfx/texture.h"
#include "tests/support/pixel_difference.h"

namespace platform::gfx {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSize = 512;
constexpr Argb kRed = 0xFFFF0000u;

// Left a clear third, right an opaque red third, between them a band that
// fades; a green dot in the clear part.
std::vector<Argb> Picture() {
  std::vector<Argb> pixels(static_cast<size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Argb& pixel = pixels[static_cast<size_t>(y) * kSize + x];
      if (x < 170) pixel = 0;
      else if (x < 340) pixel = MakeArgb(static_cast<uint8_t>((x - 170) * 3 / 2), 0, 0, 255);
      else pixel = kRed;
      if ((x - 60) * (x - 60) + (y - 60) * (y - 60) < 100) pixel = 0xFF00FF00u;
    }
  return pixels;
}

class SpritePatchesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = Device::Create(nullptr, kWidth, kHeight, error);
    ASSERT_TRUE(device) << error;
    device->SetAlphaBlending(true);
    device->SetLinearFiltering(true);
    TextureOptions options;  // with mipmaps, as sprites have them
    texture = device->Textures().FromPixels(pixels.data(), kSize, kSize, options);
    ASSERT_TRUE(texture);
  }

  // A frame: a background of stripes, then the sprite by `draw`.
  std::vector<Argb> Frame(const std::function<void()>& draw) {
    device->BeginScene();
    device->Clear(0xFF204060u);
    std::vector<Vertex2D> stripes;
    for (int x = 0; x < kWidth; x += 40) AddRectangle(stripes, x, 0, x + 20, kHeight, 0xFFC0C0C0u);
    device->Queue2D(nullptr, Sampling::TextureFilter, stripes.data(), stripes.size());
    draw();
    std::vector<Argb> frame = device->ReadBackBuffer();
    device->EndScene();
    device->Present();
    return frame;
  }

  std::vector<Argb> Whole(const Matrix& transform, Argb color) {
    return Frame([&] {
      Sprite sprite(*device);
      sprite.SetTransform(transform);
      sprite.Draw(texture.get(), kCentre, kPosition, color);
    });
  }

  std::vector<Argb> Patched(const Matrix& transform, Argb color, const std::vector<Box>& covered = {}) {
    return Frame([&] { patches.Draw(*device, *texture, transform, kCentre, kPosition, color, covered); });
  }

  static constexpr Vec3 kCentre{256, 256, 0};
  static constexpr Vec3 kPosition{0, 0, 0};
  std::unique_ptr<Device> device;
  std::vector<Argb> pixels = Picture();
  std::unique_ptr<Texture> texture;
  SpritePatches patches{pixels.data(), kSize, kSize};
};

TEST_F(SpritePatchesTest, CellsAreSortedWithTheirMargins) {
  const int cells = (kSize / SpritePatches::kCell) * (kSize / SpritePatches::kCell);
  const int clear = patches.Count(true, false), solid = patches.Count(false, true);
  const int mixed = patches.Count(false, false);
  EXPECT_EQ(clear + solid + mixed, cells);
  // Columns of cells: 0 to 4 hold no colour (but for the dot), 11 to 15 are
  // red; with two cells of margin each side, 0 to 2 are clear (but near the
  // dot) and 13 to 15 solid.
  EXPECT_EQ(clear, 3 * 16 - 3 * 5);
  EXPECT_EQ(solid, 3 * 16);
}

TEST_F(SpritePatchesTest, DrawnInPatchesTheFrameIsTheWholeSpritesFrame) {
  struct Placement {
    const char* what;
    Matrix transform;
    Argb color;
  };
  const Placement placements[] = {
      {"1:1", Translation(400, 300, 0), 0xFFFFFFFFu},
      {"shrunk unevenly", Scaling(0.26f, 0.35f, 1) * Translation(500, 400, 0), 0xFFFFFFFFu},
      {"grown", Scaling(1.7f, 1.4f, 1) * Translation(500, 380, 0), 0xFFFFFFFFu},
      {"turned", RotationZ(0.7f) * Scaling(0.5f, 0.6f, 1) * Translation(600, 300, 0), 0xFFFFFFFFu},
      {"faded", Scaling(0.4f, 0.4f, 1) * Translation(300, 300, 0), 0xA0FFFFFFu},
      {"tinted", Scaling(0.8f, 0.8f, 1) * Translation(300, 300, 0), 0xFF80FF40u},
      {"too small for the margins", Scaling(0.04f, 0.04f, 1) * Translation(300, 300, 0), 0xFFFFFFFFu},
  };
  // The cells' own triangles meet the picture's sharp edges at a few pixel
  // centres a rounding step apart from where the whole quad's do.
  constexpr int kFewPixels = 4;
  for (const Placement& placement : placements)
    EXPECT_LE(testsupport::PixelsApart(Patched(placement.transform, placement.color),
                                       Whole(placement.transform, placement.color), 1),
              kFewPixels)
        << placement.what;
}

TEST_F(SpritePatchesTest, CellsInsideACoveredBoxAreLeftOut) {
  const Matrix transform = Translation(400, 300, 0);
  const std::vector<Argb> background = Frame([] {});
  // The sprite lies on (144, 44) to (656, 556).
  EXPECT_EQ(testsupport::PixelsApart(Patched(transform, 0xFFFFFFFFu, {{100, 0, 700, 600}}), background, 0), 0);
  const std::vector<Argb> lowerHalf = Patched(transform, 0xFFFFFFFFu, {{100, 0, 700, 300}});
  EXPECT_EQ(lowerHalf[static_cast<size_t>(200) * kWidth + 600], background[static_cast<size_t>(200) * kWidth + 600]);
  EXPECT_EQ(lowerHalf[static_cast<size_t>(500) * kWidth + 600] | 0xFF000000u, kRed);
}

TEST_F(SpritePatchesTest, SolidBoxesLieWhereOnlySolidCellsAre) {
  const Matrix transform = Translation(400, 300, 0);
  const std::vector<Box> boxes = patches.SolidBoxes(transform, kCentre, kPosition);
  ASSERT_EQ(boxes.size(), 4u);
  // Right of the other cells: the three solid columns, less a pixel each side.
  EXPECT_FLOAT_EQ(boxes[3].left, 144 + 13 * 32 + 1);
  EXPECT_FLOAT_EQ(boxes[3].right, 656 - 1);
  const std::vector<Argb> frame = Whole(transform, 0xFFFFFFFFu);
  for (const Box& box : boxes)
    for (int y = static_cast<int>(box.top) + 1; y < box.bottom; y += 7)
      for (int x = static_cast<int>(box.left) + 1; x < box.right; x += 7)
        ASSERT_EQ(frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u, kRed) << x << "," << y;
  EXPECT_TRUE(patches.SolidBoxes(RotationZ(0.5f) * transform, kCentre, kPosition).empty());
}

}  // namespace
}  // namespace platform::gfx
