/*
 * Builds test images with libjpeg, libtiff and zlib: JPEG bytes in memory, TIFF files on disk, and
 * single framed PNG chunks. Both JPEG entry points go through one template, which sets up an
 * in-memory compressor and asks a caller-supplied lambda to fill each scanline with interleaved
 * samples taken from Picture pixels. WriteTiff derives samples per pixel, bit depth and
 * photometric tag from the kind, then packs and writes one scanline per strip. PngChunk adds a
 * length and a CRC-32 around any payload.
 */
#include "tests/platform/image/encoders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>
#include <zlib.h>

namespace testfixtures {

namespace {

// One row of samples per call of `row(y, samples)`.
template <typename Row>
Bytes CompressJpeg(int width, int height, int components, J_COLOR_SPACE space, Row&& row) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates `buffer` and sets `size` as it writes; the bytes are copied out and the
  // buffer released with std::free once compression is finished.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = space;
  // Defaults are derived from in_color_space, so the colour fields must be set first, and quality
  // must come after defaults, which would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (space == JCS_CMYK) info.write_Adobe_marker = TRUE;
  jpeg_start_compress(&info, TRUE);
  // One reused row of width × components bytes, e.g. 30 bytes for a 10-pixel RGB picture.
  std::vector<uint8_t> samples(static_cast<size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    row(y, samples.data());
    JSAMPROW rows[1] = {samples.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

}  // namespace

Bytes MakeJpeg(const Picture& picture, bool grey) {
  return CompressJpeg(picture.width, picture.height, grey ? 1 : 3, grey ? JCS_GRAYSCALE : JCS_RGB,
                      [&](int y, uint8_t* row) {
                        for (int x = 0; x < picture.width; ++x) {
                          const Pixel p = picture.At(x, y);
                          if (grey) {
                            // Grey output ignores green and blue.
                            row[x] = p.r;
                          } else {
                            row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
                          }
                        }
                      });
}

Bytes MakeCmykJpeg(const Picture& picture) {
  return CompressJpeg(picture.width, picture.height, 4, JCS_CMYK, [&](int y, uint8_t* row) {
    for (int x = 0; x < picture.width; ++x) {
      const Pixel p = picture.At(x, y);
      // Alpha is stored as the fourth component.
      row[4 * x] = p.r, row[4 * x + 1] = p.g, row[4 * x + 2] = p.b, row[4 * x + 3] = p.a;
    }
  });
}

void WriteTiff(const std::string& path, const Picture& picture, int kind, bool lzw) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) throw std::runtime_error("cannot write " + path);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
  // Traces: straight alpha gives 4 samples of 8 bits, RGB gives 3 of 8, Grey16 gives 1 of 16,
  // bilevel gives 1 of 1.
  const bool colour = kind == kTiffRgb || kind == kTiffRgbStraightAlpha;
  const int samples = kind == kTiffRgbStraightAlpha ? 4 : colour ? 3 : 1;
  const int bits = kind == kTiffBilevel ? 1 : (kind == kTiffGrey16 ? 16 : 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  // MINISWHITE makes a set bit black, which matches the packing below.
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               colour ? PHOTOMETRIC_RGB : (kind == kTiffBilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK));
  if (kind == kTiffRgbStraightAlpha) {
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  // Bytes per row round up, e.g. a 10-pixel bilevel row needs (10 + 7) / 8 = 2 bytes, and a
  // 10-pixel Grey16 row needs 20.
  std::vector<uint8_t> row((static_cast<size_t>(picture.width) * samples * bits + 7) / 8);
  for (int y = 0; y < picture.height; ++y) {
    // Clearing is required because the bilevel case only ORs bits in.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < picture.width; ++x) {
      const Pixel p = picture.At(x, y);
      if (kind == kTiffBilevel) {
        if (p.r < 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));  // set = black
      } else if (kind == kTiffGrey16) {
        // Multiplying by 257 maps 0 to 0 and 255 to 65535; the value is copied in host byte order.
        const uint16_t v = static_cast<uint16_t>(p.r * 257);
        std::memcpy(row.data() + 2 * x, &v, 2);
      } else {
        uint8_t* out = row.data() + static_cast<size_t>(samples) * x;
        out[0] = p.r, out[1] = p.g, out[2] = p.b;
        if (samples == 4) out[3] = p.a;
      }
    }
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
}

// The chunk is 12 bytes plus the payload, so an empty payload yields 12 bytes; the CRC covers the
// type and data but not the length.
Bytes PngChunk(const char type[4], const Bytes& data) {
  Bytes out(12 + data.size());
  auto put32 = [&](size_t at, uint32_t v) {
    // Writes big-endian, most significant byte first.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put32(0, static_cast<uint32_t>(data.size()));
  std::memcpy(out.data() + 4, type, 4);
  std::copy(data.begin(), data.end(), out.begin() + 8);
  put32(8 + data.size(), static_cast<uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(4 + data.size()))));
  return out;
}

}  // namespace testfixtures
