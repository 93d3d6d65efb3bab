// PNG through libpng, read from memory. Errors of the library come back
// through a jump; nothing with a destructor lives between it and its target.
#include <cstring>

#include <png.h>

#include <algorithm>

#include "platform/image/bilevel_palette.h"
#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {
namespace {

// Far more than the text, colour profile or other extra chunk of any
// picture needs; pixel data is read in pieces and not bound by it.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// The library takes a chunk's length from its header and allocates that
// much before it reads the data (an oversized chunk only warns). No chunk
// can be longer than the rest of the file: any that claims to be is
// refused here, before the library sees it.
bool ChunksFitTheFile(FileView file) {
  size_t pos = 8;  // after the signature
  while (file.size() - pos >= 8) {
    const uint32_t length = static_cast<uint32_t>(file[pos]) << 24 | file[pos + 1] << 16 | file[pos + 2] << 8 |
                            file[pos + 3];
    const bool end = std::memcmp(file.data() + pos + 4, "IEND", 4) == 0;
    if (length > file.size() - pos - 8) return false;
    if (end) return true;
    pos += 8 + static_cast<size_t>(length);
    if (file.size() - pos < 4) return true;  // cut in the checksum: the library says so
    pos += 4;
  }
  return true;
}

struct MemorySource {
  FileView file;
  size_t pos = 0;
};

struct PngFailure {
  char message[256] = "";
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (length > source->file.size() - source->pos) png_error(png, "file truncated");
  std::memcpy(target, source->file.data() + source->pos, length);
  source->pos += length;
}

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// What the file becomes: channels and bits per sample of the output.
struct Target {
  int channels;
  int bits;
  bool darkIsSet;  // 1-bit output: invert grey (0 black) to our set-is-black
};

Target ChooseTarget(png_structp png, png_infop info) {
  const int bitDepth = png_get_bit_depth(png, info);
  const int colorType = png_get_color_type(png, info);
  const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS);
  if (bitDepth == 1 && (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE) &&
      !transparent)
    return {1, 1, colorType == PNG_COLOR_TYPE_GRAY};
  if (bitDepth == 16) {
    switch (colorType) {
      case PNG_COLOR_TYPE_GRAY:
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        return {1, 16, false};
      case PNG_COLOR_TYPE_RGB:
        return {3, 16, false};
      default:
        return {4, 16, false};
    }
  }
  if (bitDepth == 8 && colorType == PNG_COLOR_TYPE_GRAY && !transparent) return {1, 8, false};
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || transparent;
  return {alpha ? 4 : 3, 8, false};
}

bool DecodeInto(png_structp png, png_infop info, MemorySource& source, Raster& out,
                std::vector<png_bytep>& rows, Target& target) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (!PlausibleSize(width, height)) png_error(png, "implausible size");
  target = ChooseTarget(png, info);

  if (target.bits == 1) {
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
      // Keep indices; the palette decides below which index is dark.
    }
  } else {
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) && target.channels == 4) png_set_tRNS_to_alpha(png);
    if (target.channels >= 3 && !(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (target.channels == 1 && (colorType & PNG_COLOR_MASK_ALPHA)) png_set_strip_alpha(png);
    if (target.channels == 3 && (colorType & PNG_COLOR_MASK_ALPHA)) png_set_strip_alpha(png);
    if (target.channels == 4 && !(colorType & PNG_COLOR_MASK_ALPHA) &&
        !png_get_valid(png, info, PNG_INFO_tRNS))
      png_set_add_alpha(png, target.bits == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    if (target.bits == 16) png_set_swap(png);  // native little-endian samples
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.channels = target.channels;
  out.bitsPerSample = target.bits;
  out.sourceColorType = colorType;
  const size_t stride = out.Stride();
  if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected row layout");
  out.pixels.resize(stride * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels.data() + stride * y;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);

  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    out.dpiX = resX * 0.0254;
    out.dpiY = resY * 0.0254;
  }
  if (target.bits == 1) {
    bool invert = target.darkIsSet;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
      png_colorp palette = nullptr;
      int entries = 0;
      png_get_PLTE(png, info, &palette, &entries);
      auto colour = [&](int i) -> PaletteColour {
        if (i >= entries) return {0, 0, 0};  // a missing entry shows black
        return {palette[i].red, palette[i].green, palette[i].blue};
      };
      const BilevelPalette dark = DarkEntries(colour(0), colour(1));
      // Set bits must mean dark; when index 0 is dark and 1 light, flip.
      invert = dark.zeroIsDark && !dark.oneIsDark;
      if (dark.zeroIsDark == dark.oneIsDark) {
        // One colour twice: the picture is all that colour.
        std::fill(out.pixels.begin(), out.pixels.end(), dark.zeroIsDark ? 0xFF : 0x00);
        invert = false;
      }
    }
    if (invert)
      for (auto& byte : out.pixels) byte = static_cast<uint8_t>(~byte);
    if (out.width % 8) {
      const uint8_t keep = static_cast<uint8_t>(0xFF << (8 - out.width % 8));
      for (png_uint_32 y = 0; y < height; ++y) out.pixels[stride * y + stride - 1] &= keep;
    }
  }
  return true;
}

}  // namespace

std::optional<Raster> DecodePng(FileView file, std::string& error) {
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    error = "PNG: no PNG signature";
    return std::nullopt;
  }
  if (!ChunksFitTheFile(file)) {
    error = "PNG: file truncated";
    return std::nullopt;
  }
  PngFailure failure;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "PNG: out of memory";
    return std::nullopt;
  }
  // The header's sizes are bounded as ours, and a compressed chunk may not
  // inflate beyond kMaxChunkBytes, before the library allocates for either.
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxPixels), static_cast<png_uint_32>(kMaxPixels));
  MemorySource source{file, 0};
  Raster out;
  std::vector<png_bytep> rows;
  Target target{};
  const bool ok = DecodeInto(png, info, source, out, rows, target);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = std::string("PNG: ") + failure.message;
    return std::nullopt;
  }
  return out;
}

}  // namespace platform::image
