// JPEG through libjpeg(-turbo). Errors of the library come back through
// a jump to the caller; nothing with a destructor lives in a frame that the
// jump leaves or re-enters: every buffer belongs to DecodeJpeg, sized before
// the first call that can jump.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {
namespace {

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Warnings stay quiet, but a file that ends early is a failure: the
// library would fill the rest of the picture with grey.
void OnJpegMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(info->err)->truncated = true;
}

// Decodes into `out`, both it and the CMYK row (`cmyk`, width x 4 bytes for
// a CMYK output) already sized by the caller after the header read.
bool ReadScanlines(jpeg_decompress_struct& info, Raster& out, uint8_t* cmyk, JpegError& error) {
  if (setjmp(error.jump)) return false;
  jpeg_start_decompress(&info);
  const size_t stride = out.Stride();
  // A file that ended early fails: the rest need not be decoded.
  while (info.output_scanline < info.output_height && !error.truncated) {
    uint8_t* row = out.pixels.data() + stride * info.output_scanline;
    if (info.out_color_space == JCS_CMYK) {
      JSAMPROW rows[1] = {cmyk};
      jpeg_read_scanlines(&info, rows, 1);
      // Adobe files store inverted CMYK.
      for (JDIMENSION x = 0; x < info.output_width; ++x) {
        const unsigned k = cmyk[4 * x + 3];
        for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<uint8_t>(cmyk[4 * x + c] * k / 255);
      }
    } else {
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(&info, rows, 1);
    }
  }
  if (!error.truncated) jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

std::optional<Raster> DecodeJpeg(FileView file, std::string& error) {
  jpeg_decompress_struct info{};
  JpegError jpegError{};
  info.err = jpeg_std_error(&jpegError.manager);
  jpegError.manager.error_exit = OnJpegError;
  jpegError.manager.emit_message = OnJpegMessage;
  jpeg_create_decompress(&info);

  Raster out;
  bool headerOk = false;
  if (setjmp(jpegError.jump) == 0) {
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
      info.out_color_space = JCS_GRAYSCALE;
    } else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
      info.out_color_space = JCS_CMYK;
    } else {
      info.out_color_space = JCS_RGB;
    }
    jpeg_calc_output_dimensions(&info);
    headerOk = true;
  }
  if (!headerOk) {
    error = std::string("JPEG: ") + jpegError.message;
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  if (!PlausibleSize(info.output_width, info.output_height)) {
    error = "JPEG: implausible size";
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.channels = info.out_color_space == JCS_GRAYSCALE ? 1 : 3;
  out.bitsPerSample = 8;
  if (info.density_unit == 1) {
    out.dpiX = info.X_density;
    out.dpiY = info.Y_density;
  } else if (info.density_unit == 2) {
    out.dpiX = info.X_density * 2.54;
    out.dpiY = info.Y_density * 2.54;
  }
  out.pixels.resize(out.Stride() * out.height);
  std::vector<uint8_t> cmykRow(info.out_color_space == JCS_CMYK ? static_cast<size_t>(info.output_width) * 4 : 0);
  bool ok = ReadScanlines(info, out, cmykRow.data(), jpegError);
  if (!ok) error = std::string("JPEG: ") + jpegError.message;
  if (ok && jpegError.truncated) {
    ok = false;
    error = "JPEG: the file ends early";
  }
  jpeg_destroy_decompress(&info);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace platform::image
