/*
 * Holds textures two ways: ZTextureList caches them by file name for meshes, and ZSprite owns or
 * shares one texture that it draws as a 2D picture. Every ZSprite load goes through LoadWith,
 * which drops the old texture, builds the options, runs the given factory call and hands the
 * result to AdoptTexture.
 */
#include "src/display/directxbase_textures.h"

#include <algorithm>

#include "src/display/directxbase.h"
#include "src/display/directxbase_lights.h"

ZTextureList::ZTextureList(platform::gfx::Device* device) : Device(device) {
  if (!device) ReportMissingDevice("ZTextureList");
}

// Adds without looking the name up; ZMesh::LoadFromFile calls Find first.
int ZTextureList::AddTexture(const std::string& name, std::unique_ptr<platform::gfx::Texture> texture) {
  return textures_.Add(name, std::move(texture));
}

ZSprite::ZSprite(platform::gfx::Device* device) : Device(device) {
  // Without a device there is no Sprite, and DrawTransformed then returns false.
  if (device) Sprite = std::make_unique<platform::gfx::Sprite>(*device);
}

ZSprite::~ZSprite() {
  Texture.reset();
  Sprite.reset();
}

platform::gfx::TextureOptions ZSprite::Options(int width, int height) {
  platform::gfx::TextureOptions options;
  // Zero or negative sizes become 0, the picture's own size.
  options.width = width > 0 ? width : 0;
  options.height = height > 0 ? height : 0;
  options.mipmaps = true;
  options.useColorKey = true;
  options.colorKey = 0xFF000000u;
  return options;
}

bool ZSprite::AdoptTexture(std::shared_ptr<const platform::gfx::Texture> texture, bool centreOnTexture) {
  Texture = std::move(texture);
  // A failed load leaves Texture null and Center unchanged.
  if (!Texture) return false;
  if (centreOnTexture)
    Center = {static_cast<float>(Texture->Width() / 2), static_cast<float>(Texture->Height() / 2), 0};
  return true;
}

bool ZSprite::LoadWith(const TextureLoad& load, bool centreOnTexture, int width, int height) {
  if (!Device) return false;
  // Dropped first, so a failed load leaves no old picture behind; the error text is not kept.
  Texture.reset();
  std::string error;
  return AdoptTexture(load(Device->Textures(), Options(width, height), error), centreOnTexture);
}

bool ZSprite::LoadTexture(const std::string& fileName, bool centreOnTexture, int width, int height) {
  return LoadWith([&](auto& factory, const auto& options,
                      auto& error) { return factory.FromFile(fileName, options, error); },
                  centreOnTexture, width, height);
}

bool ZSprite::LoadSharedTexture(const std::string& fileName, bool centreOnTexture, int width, int height) {
  return LoadWith([&](auto& factory, const auto& options,
                      auto& error) { return factory.SharedFromFile(fileName, options, error); },
                  centreOnTexture, width, height);
}

bool ZSprite::LoadTextureFromStream(std::span<const uint8_t> stream, bool centreOnTexture, int width,
                                    int height) {
  return LoadWith([&](auto& factory, const auto& options,
                      auto& error) { return factory.FromMemory(stream, options, error); },
                  centreOnTexture, width, height);
}

bool ZSprite::LoadTextureFromPixels(std::vector<platform::gfx::Argb>& pixels, int width, int height,
                                    bool centreOnTexture) {
  // The vector must hold exactly width x height pixels: 4 x 3 needs 12.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return false;
  return LoadWith(
      [&](auto& factory, const auto& options, auto& error) -> std::shared_ptr<const platform::gfx::Texture> {
        // Options always sets useColorKey, so every pixel equal to the key becomes 0, transparent
        // black, in the caller's vector.
        if (options.useColorKey) std::replace(pixels.begin(), pixels.end(), options.colorKey, platform::gfx::Argb{0});
        auto texture = factory.FromPixels(pixels.data(), width, height, options);
        if (!texture) error = "the texture cannot be created";
        return texture;
      },
      centreOnTexture, 0, 0);
}

bool ZSprite::Draw() { return DrawTransformed(platform::gfx::Matrix::Identity()); }

bool ZSprite::DrawTransformed(const platform::gfx::Matrix& matrix) {
  if (!Device || !Sprite) return false;
  Transform = matrix;
  Sprite->SetTransform(Transform);
  // Begin, Draw and End run for each call, so each sprite is drawn in its own batch.
  Sprite->Begin();
  Sprite->Draw(Texture.get(), Center, Position, Color);
  Sprite->End();
  return true;
}

void ZSprite::SetColor(TColor color, uint8_t alpha) {
  // Alpha goes in the top byte: 0x0000FF with alpha 128 becomes 0x80FF0000.
  Color = (static_cast<platform::gfx::Argb>(alpha) << 24) | (ColorToD3D(color) & 0x00FFFFFFu);
}
