/*
 * Writes a PngPicture to a PNG file through libpng. WritePng checks the layout and opens the file;
 * WriteRows then sets the header, palette, resolution and compression and writes every row.
 * Afterwards WritePng destroys the libpng structures, closes the file and deletes it if anything
 * failed. A libpng error reaches OnError, which stores the message in the WriteFailure passed as
 * the error pointer and jumps back into WriteRows.
 */
#include "platform/image/png_writer.h"

#include <cstdio>
#include <vector>

#include <png.h>

namespace platform::image {
namespace {

struct WriteFailure {
  char message[256] = "";
};

void OnError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<WriteFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  // Must not return to libpng: png_longjmp resumes at the setjmp in WriteRows.
  png_longjmp(png, 1);
}

// Warnings are ignored.
void OnWarning(png_structp, png_const_charp) {}

// The palette and row vectors belong to WritePng, so a jump back to the setjmp here skips no
// destructors.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const PngPicture& picture,
               std::vector<png_color>& palette, std::vector<png_bytep>& rows) {
  // setjmp returns non-zero when OnError jumps back, which turns any libpng error into false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.pixels.width, picture.pixels.height, picture.bitDepth,
               static_cast<int>(picture.colorType), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (picture.colorType == PngColorType::Palette) {
    // A palette holds at most 2^bitDepth entries: 2 for 1-bit, 256 for 8-bit.
    const int entries = std::min(picture.paletteEntries, 1 << picture.bitDepth);
    palette.resize(entries);
    for (int i = 0; i < entries; ++i) {
      const Rgba& c = (*picture.palette)[i];
      palette[i] = {c[0], c[1], c[2]};
    }
    png_set_PLTE(png, info, palette.data(), entries);
  }
  // PNG stores pixels per metre: 300 dpi gives 300 / 0.0254 = 11811 after rounding.
  if (picture.dpiX > 0 && picture.dpiY > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(picture.dpiX / 0.0254 + 0.5),
                 static_cast<png_uint_32>(picture.dpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  if (picture.fast) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
  }
  png_write_info(png, info);
  // Makes libpng swap the two bytes of each 16-bit sample as the rows are written.
  if (picture.bitDepth == 16) png_set_swap(png);
  rows.resize(picture.pixels.height);
  // The row pointers point into the caller's pixels rather than into a copy.
  for (int y = 0; y < picture.pixels.height; ++y) rows[y] = picture.pixels.data + picture.pixels.stride * y;
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const PngPicture& picture, std::string& error) {
  const bool depthOk = picture.bitDepth == 1 || picture.bitDepth == 8 || picture.bitDepth == 16;
  if (!depthOk || picture.pixels.width <= 0 || picture.pixels.height <= 0 || !picture.pixels.data ||
      (picture.colorType == PngColorType::Palette && (!picture.palette || picture.bitDepth == 16))) {
    error = "PNG: unsupported picture layout";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "PNG: cannot create " + path;
    return false;
  }
  WriteFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_color> palette;
  std::vector<png_bytep> rows;
  // Without an info struct, WriteRows is skipped and the write counts as failed.
  bool ok = info && WriteRows(png, info, file, picture, palette, rows);
  png_destroy_write_struct(&png, &info);
  // fclose can fail while flushing buffered data, so its result is part of the outcome.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) {
    // The libpng message is appended only when OnError stored one.
    error = std::string("PNG: cannot write ") + path + (failure.message[0] ? ": " : "") + failure.message;
    std::remove(path.c_str());
  }
  return ok;
}

}  // namespace platform::image
