#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/texture.h"
#include "platform/ui/system_colors.h"
#include "src/display/named_object_list.h"

// The texture cache of the meshes: each texture under its file name.
class ZTextureList {
 public:
  explicit ZTextureList(platform::gfx::Device* device);
  ~ZTextureList() { ClearAll(); }
  ZTextureList(const ZTextureList&) = delete;
  ZTextureList& operator=(const ZTextureList&) = delete;

  int AddTexture(const std::string& name, std::unique_ptr<platform::gfx::Texture> texture);
  int Find(const std::string& name) const { return textures_.Find(name); }
  // Null for an index out of range (also -1) and for a deleted slot.
  platform::gfx::Texture* GetTexture(int index) const { return textures_.Get(index); }
  void Delete(int index) { textures_.Empty(index); }
  void ClearAll() { textures_.Clear(); }
  int Count() const { return textures_.Count(); }

  platform::gfx::Device* Device = nullptr;

 private:
  NamedObjectList<platform::gfx::Texture> textures_;
};

// A picture drawn in back-buffer pixels: the texture's point Center is
// placed at Position, tinted by Color (its alpha is the opacity).
struct ZSprite {
  explicit ZSprite(platform::gfx::Device* device);
  ~ZSprite();
  ZSprite(const ZSprite&) = delete;
  ZSprite& operator=(const ZSprite&) = delete;

  // Loads a picture file (opaque black becomes transparent) at the given
  // size (0: the picture's); with centreOnTexture the centre becomes the
  // middle of the texture.
  bool LoadTexture(const std::string& fileName, bool centreOnTexture, int width, int height);
  // The same for one of the program's own pictures, which do not change
  // while it runs: sprites showing the same file at the same size share
  // one texture.
  bool LoadSharedTexture(const std::string& fileName, bool centreOnTexture, int width, int height);
  // The same from a picture file held in memory.
  bool LoadTextureFromStream(std::span<const uint8_t> stream, bool centreOnTexture, int width, int height);
  // The same from Argb pixels (width x height, top row first) at their own
  // size; the pixels are keyed in place, so that they are what the texture
  // holds.
  bool LoadTextureFromPixels(std::vector<platform::gfx::Argb>& pixels, int width, int height, bool centreOnTexture);
  bool Draw();
  bool DrawTransformed(const platform::gfx::Matrix& matrix);
  void SetColor(TColor color, uint8_t alpha);

  platform::gfx::Device* Device = nullptr;
  std::unique_ptr<platform::gfx::Sprite> Sprite;
  platform::gfx::Vec3 Position;
  platform::gfx::Vec3 Center;
  std::shared_ptr<const platform::gfx::Texture> Texture;
  platform::gfx::Argb Color = 0xFFFFFFFFu;
  platform::gfx::Matrix Transform;

 private:
  using TextureLoad = std::function<std::shared_ptr<const platform::gfx::Texture>(
      platform::gfx::TextureFactory&, const platform::gfx::TextureOptions&, std::string&)>;
  bool LoadWith(const TextureLoad& load, bool centreOnTexture, int width, int height);
  bool AdoptTexture(std::shared_ptr<const platform::gfx::Texture> texture, bool centreOnTexture);
  static platform::gfx::TextureOptions Options(int width, int height);
};
