// TIFF through libtiff, read from memory (first page).
#include <cstring>

#include <tiffio.h>

#include <algorithm>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {
namespace {

struct MemoryFile {
  FileView file;
  toff_t pos = 0;
  std::string* lastError = nullptr;
};

tsize_t Read(thandle_t handle, tdata_t target, tsize_t size) {
  auto* m = static_cast<MemoryFile*>(handle);
  if (m->pos >= m->file.size()) return 0;
  const size_t count = std::min<size_t>(static_cast<size_t>(size), m->file.size() - m->pos);
  std::memcpy(target, m->file.data() + m->pos, count);
  m->pos += count;
  return static_cast<tsize_t>(count);
}
tsize_t Write(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  auto* m = static_cast<MemoryFile*>(handle);
  const toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->file.size() : 0;
  m->pos = base + offset;
  return m->pos;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->file.size(); }
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

thread_local std::string* currentError = nullptr;

void OnTiffError(const char* module, const char* format, va_list args) {
  if (!currentError || !currentError->empty()) return;
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  *currentError = std::string("TIFF: ") + text;
}

void OnTiffWarning(const char*, const char*, va_list) {}

}  // namespace

std::optional<Raster> DecodeTiff(FileView file, std::string& error) {
  std::string libraryError;
  currentError = &libraryError;
  TIFFSetErrorHandler(OnTiffError);
  TIFFSetWarningHandler(OnTiffWarning);
  MemoryFile memory{file, 0, &libraryError};
  TIFF* tiff = TIFFClientOpen("memory", "rm", &memory, Read, Write, Seek, Close, Size, Map, Unmap);
  auto fail = [&](const std::string& reason) -> std::optional<Raster> {
    error = !libraryError.empty() ? libraryError : reason;
    if (tiff) TIFFClose(tiff);
    currentError = nullptr;
    return std::nullopt;
  };
  if (!tiff) return fail("TIFF: cannot open");

  uint32_t width = 0, height = 0;
  uint16_t bitsPerSample = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = 1;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  if (!PlausibleSize(width, height)) return fail("TIFF: implausible size");

  Raster out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  float resX = 0, resY = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resX) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &resY)) {
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    out.dpiX = resX * factor;
    out.dpiY = resY * factor;
  }

  const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
  const bool scanlineKind = grey && samples == 1 && planar == PLANARCONFIG_CONTIG &&
                            (bitsPerSample == 1 || bitsPerSample == 16) && !TIFFIsTiled(tiff);
  if (scanlineKind) {
    out.channels = 1;
    out.bitsPerSample = bitsPerSample;
    const size_t stride = out.Stride();
    if (static_cast<size_t>(TIFFScanlineSize(tiff)) != stride) return fail("TIFF: unexpected row layout");
    out.pixels.resize(stride * height);
    for (uint32_t y = 0; y < height; ++y)
      if (TIFFReadScanline(tiff, out.pixels.data() + stride * y, y, 0) < 0)
        return fail("TIFF: pixel data truncated");
    if (bitsPerSample == 1 && photometric == PHOTOMETRIC_MINISBLACK) {
      // Ours marks black with a set bit.
      for (auto& byte : out.pixels) byte = static_cast<uint8_t>(~byte);
      if (width % 8)
        for (uint32_t y = 0; y < height; ++y)
          out.pixels[stride * y + stride - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
    }
    if (bitsPerSample == 16 && photometric == PHOTOMETRIC_MINISWHITE) {
      auto* samples16 = reinterpret_cast<uint16_t*>(out.pixels.data());
      for (size_t i = 0; i < out.pixels.size() / 2; ++i) samples16[i] = static_cast<uint16_t>(~samples16[i]);
    }
    TIFFClose(tiff);
    currentError = nullptr;
    return out;
  }

  std::vector<uint32_t> abgr(static_cast<size_t>(width) * height);
  if (!TIFFReadRGBAImageOriented(tiff, width, height, abgr.data(), ORIENTATION_TOPLEFT, 0))
    return fail("TIFF: cannot decode");
  out.channels = 4;
  out.bitsPerSample = 8;
  out.pixels.resize(abgr.size() * 4);
  for (size_t i = 0; i < abgr.size(); ++i) {
    const uint32_t p = abgr[i];
    out.pixels[4 * i] = static_cast<uint8_t>(TIFFGetR(p));
    out.pixels[4 * i + 1] = static_cast<uint8_t>(TIFFGetG(p));
    out.pixels[4 * i + 2] = static_cast<uint8_t>(TIFFGetB(p));
    out.pixels[4 * i + 3] = static_cast<uint8_t>(TIFFGetA(p));
  }
  TIFFClose(tiff);
  currentError = nullptr;
  return out;
}

}  // namespace platform::image
