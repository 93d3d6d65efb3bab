/*
 * Creates OpenGL textures from Argb pixels, from encoded image files or from the bound
 * framebuffer, allocating every mip level up front, filling level 0 and noting whether all pixels
 * are opaque. Uploads and deletion flush the context's pending draws first. SharedFromFile caches
 * loads by path, size, write time and options, holding them weakly, so a texture lives only as
 * long as its users.
 */
#include "platform/gfx/texture.h"

#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/gfx/gl_context.h"
#include "platform/image/decoders.h"
#include "platform/image/resize.h"

namespace platform::gfx {
namespace {

// Argb words are stored B, G, R, A in memory (little-endian): uploaded as BGRA.
void UploadLevel0(QOpenGLFunctions_3_3_Core& gl, const Argb* pixels, int width, int height, int pitch,
                  bool mipmaps) {
  // Row length is the pitch in pixels, so rows longer than the texture upload correctly; it is set
  // back to 0 so later uploads assume tight rows.
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Lower levels are regenerated from the new level 0 on each upload.
  if (mipmaps) gl.glGenerateMipmap(GL_TEXTURE_2D);
}

// Whether every pixel of the picture is fully opaque.
bool AllOpaque(const Argb* pixels, int width, int height, int pitch) {
  for (int y = 0; y < height; ++y) {
    const Argb* row = pixels + static_cast<size_t>(y) * pitch;
    Argb alpha = 0xFF000000u;
    // ANDing keeps only the alpha bits set in every pixel: one pixel of alpha 0x80 leaves
    // 0x80000000 and ends the test.
    for (int x = 0; x < width; ++x) alpha &= row[x];
    if (alpha != 0xFF000000u) return false;
  }
  return true;
}

// Example: 100 x 40 gives 7 levels, the larger side going 100, 50, 25, 12, 6, 3, 1.
int MipLevels(int width, int height, bool mipmaps) {
  int levels = 1;
  if (mipmaps)
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

}  // namespace

Texture::~Texture() {
  // Without a current context nothing is released; pending draws are flushed before the name is
  // deleted.
  if (!context_ || !context_->MakeCurrent()) return;
  context_->FlushPendingDraws();
  const GLuint id = id_;
  context_->Gl().glDeleteTextures(1, &id);
}

void Texture::Upload(const Argb* pixels, int pitch) {
  if (!context_->MakeCurrent()) return;
  // The pitch is in pixels; the size is the texture's own.
  context_->FlushPendingDraws();
  auto& gl = context_->Gl();
  gl.glBindTexture(GL_TEXTURE_2D, id_);
  UploadLevel0(gl, pixels, width_, height_, pitch, mipmaps_);
  opaque_ = AllOpaque(pixels, width_, height_, pitch);
}

std::unique_ptr<Texture> TextureFactory::FromPixels(const Argb* pixels, int width, int height,
                                                    const TextureOptions& options) {
  if (width <= 0 || height <= 0 || !context_->MakeCurrent()) return nullptr;
  auto& gl = context_->Gl();
  GLuint id = 0;
  gl.glGenTextures(1, &id);
  gl.glBindTexture(GL_TEXTURE_2D, id);
  const int levels = MipLevels(width, height, options.mipmaps);
  // The top level is capped at the last allocated one, so a texture without mipmaps (one level,
  // cap 0) is complete.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  for (int level = 0, w = width, h = height; level < levels; ++level) {
    // Storage only, no data; each next level halves the size, never below 1.
    gl.glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  std::unique_ptr<Texture> texture(new Texture(context_, id, width, height, options.mipmaps));
  if (pixels) {
    // Rows are tightly packed here (pitch = width); with no pixels the levels stay unfilled and
    // opaque_ is not set here.
    UploadLevel0(gl, pixels, width, height, width, options.mipmaps);
    texture->opaque_ = AllOpaque(pixels, width, height, width);
  }
  return texture;
}

std::unique_ptr<Texture> TextureFactory::Blank(int width, int height) {
  TextureOptions options;
  options.mipmaps = false;
  return FromPixels(nullptr, width, height, options);
}

std::unique_ptr<Texture> TextureFactory::FromBoundFramebuffer(int x, int y, int width, int height) {
  // No MakeCurrent: the caller's current context and read framebuffer are used, and the texture is
  // marked opaque without reading its pixels.
  if (width <= 0 || height <= 0) return nullptr;
  auto& gl = context_->Gl();
  GLuint id = 0;
  gl.glGenTextures(1, &id);
  gl.glBindTexture(GL_TEXTURE_2D, id);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, x, y, width, height, 0);
  std::unique_ptr<Texture> texture(new Texture(context_, id, width, height, false));
  texture->opaque_ = true;
  return texture;
}

std::unique_ptr<Texture> TextureFactory::FromFile(const std::string& path, const TextureOptions& options,
                                                  std::string& error) {
  image::Bytes bytes;
  if (!image::ReadFileBytes(path, bytes, error)) return nullptr;
  return FromMemory(bytes, options, error);
}

std::shared_ptr<const Texture> TextureFactory::SharedFromFile(const std::string& path,
                                                              const TextureOptions& options,
                                                              std::string& error) {
  std::error_code failed;
  const auto size = std::filesystem::file_size(path, failed);
  const auto time =
      failed ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, failed);
  if (failed) {
    error = path + ": " + failed.message();
    return nullptr;
  }
  // Size and write time are in the key, so a file changed on disk loads anew, as does a load with
  // other options.
  const SharedKey key{path,          size,           time.time_since_epoch().count(),
                      options.width, options.height, options.mipmaps, options.useColorKey, options.colorKey};
  // operator[] inserts an empty entry for a new key; it locks to null and is erased again if
  // loading fails.
  if (auto held = shared_[key].lock()) return held;
  std::shared_ptr<const Texture> texture = FromFile(path, options, error);
  if (!texture) {
    shared_.erase(key);
    return nullptr;
  }
  // Expired entries, this key's empty one among them, are dropped before the new texture is
  // stored.
  std::erase_if(shared_, [](const auto& entry) { return entry.second.expired(); });
  shared_[key] = texture;
  return texture;
}

std::unique_ptr<Texture> TextureFactory::FromMemory(std::span<const uint8_t> file,
                                                    const TextureOptions& options, std::string& error) {
  auto raster = image::DecodeAs8Bit(file, true, error);
  if (!raster) return nullptr;
  const size_t count = static_cast<size_t>(raster->width) * raster->height;
  // A 32-bit bitmap's fourth byte is not alpha to the texture loader.
  if (image::GuessFileType(file) == image::FileType::Bmp)
    for (size_t i = 0; i < count; ++i) raster->pixels[4 * i + 3] = 255;

  std::vector<Argb> argb(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = raster->pixels.data() + 4 * i;
    Argb value = MakeArgb(p[3], p[0], p[1], p[2]);
    // Colour keying compares the whole Argb word, alpha included, and turns matches into 0.
    if (options.useColorKey && value == options.colorKey) value = 0;
    argb[i] = value;
  }
  // A positive width or height in the options overrides the file's; a changed size is resampled
  // bilinearly, after keyed pixels were cleared.
  int width = options.width > 0 ? options.width : raster->width;
  int height = options.height > 0 ? options.height : raster->height;
  if (width != raster->width || height != raster->height) {
    std::vector<Argb> scaled(static_cast<size_t>(width) * height);
    image::PixelView source{reinterpret_cast<uint8_t*>(argb.data()), raster->width, raster->height,
                            static_cast<size_t>(raster->width) * 4, 4};
    image::ResizePixels(source, 4, 1, reinterpret_cast<uint8_t*>(scaled.data()), width, height,
                        static_cast<size_t>(width) * 4, image::ResizeFilter::Bilinear);
    argb = std::move(scaled);
  }
  auto texture = FromPixels(argb.data(), width, height, options);
  // FromPixels fails only on a non-positive size or when the context cannot be made current.
  if (!texture) error = "the texture cannot be created";
  return texture;
}

}  // namespace platform::gfx
