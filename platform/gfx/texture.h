#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "platform/gfx/types.h"

namespace platform::gfx {

class GlContext;

// How a picture becomes a texture.
struct TextureOptions {
  int width = 0;           // 0: the picture's own size
  int height = 0;
  bool mipmaps = true;     // a full chain, filtered down from level 0
  bool useColorKey = false;
  Argb colorKey = 0;       // pixels of exactly this colour become transparent black
};

// An RGBA texture in the device's context. Its size is that of level 0.
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned Id() const { return id_; }
  // Whether every texel is fully opaque (false until it has content).
  bool Opaque() const { return opaque_; }

  // Replaces level 0 with `pixels` (Argb, `pitch` pixels per row, top row
  // first) and rebuilds the mipmaps if it has them. Draws queued before
  // keep the old content.
  void Upload(const Argb* pixels, int pitch);

 private:
  friend class TextureFactory;
  Texture(std::shared_ptr<GlContext> context, unsigned id, int width, int height, bool mipmaps)
      : context_(std::move(context)), id_(id), width_(width), height_(height), mipmaps_(mipmaps) {}

  std::shared_ptr<GlContext> context_;
  unsigned id_;
  int width_;
  int height_;
  bool mipmaps_;
  bool opaque_ = false;
};

// Makes textures in one context.
class TextureFactory {
 public:
  explicit TextureFactory(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}

  // From a picture file (PNG, TGA, BMP, JPEG and the other kinds the
  // image layer reads). A 32-bit BMP counts as opaque. Null with a reason.
  std::unique_ptr<Texture> FromFile(const std::string& path, const TextureOptions& options,
                                    std::string& error);
  // A picture file of the program's own: every caller asking for the same
  // file with the same options while one of them still holds its texture
  // gets that texture, decoded and uploaded once. A file changed since (in
  // size or time) loads anew. Null with a reason.
  std::shared_ptr<const Texture> SharedFromFile(const std::string& path, const TextureOptions& options,
                                                std::string& error);
  // The same from a file image in memory.
  std::unique_ptr<Texture> FromMemory(std::span<const uint8_t> file, const TextureOptions& options,
                                      std::string& error);
  // From Argb pixels (top row first); width/height of the options are ignored.
  std::unique_ptr<Texture> FromPixels(const Argb* pixels, int width, int height,
                                      const TextureOptions& options);
  // An empty texture to be filled by Upload (no mipmaps).
  std::unique_ptr<Texture> Blank(int width, int height);
  // A copy of a rectangle of the framebuffer bound for reading, (x, y) its
  // bottom left in the framebuffer's own rows (bottom row first, as the
  // texture's rows then are): opaque, no mipmaps. The context must be
  // current with that framebuffer bound.
  std::unique_ptr<Texture> FromBoundFramebuffer(int x, int y, int width, int height);

 private:
  // File, its size and time, then the options.
  using SharedKey = std::tuple<std::string, std::uintmax_t, std::int64_t, int, int, bool, bool, Argb>;

  std::shared_ptr<GlContext> context_;
  std::map<SharedKey, std::weak_ptr<const Texture>> shared_;
};

}  // namespace platform::gfx
