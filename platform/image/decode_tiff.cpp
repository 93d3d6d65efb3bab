// TIFF through libtiff, read from memory (first page). Any error the library
// reports fails the read, even where its call goes on and returns success.
#include <cstring>

#include <tiffio.h>

#include <algorithm>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"
#include "platform/image/tiff_straight_alpha.h"

namespace platform::image {
namespace {

// The most sample data a picture may have: 64 megapixels of four 16-bit
// samples. It bounds the library's buffers for a strip or a tile, which
// grow with every dimension of the file (width, samples per pixel, bits per
// sample, rows per strip, tile size), not with the pixel count alone.
constexpr uint64_t kMaxSampleBytes = static_cast<uint64_t>(kMaxPixels) * 8;
// Small pictures may still come in larger tiles or strips.
constexpr uint64_t kMinBlockAllowance = 1u << 20;

struct MemoryFile {
  FileView file;
  toff_t pos = 0;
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

// The library reports errors through a process-wide handler; each thread's
// read collects the first one of its own.
thread_local std::string* currentError = nullptr;

void OnTiffError(const char*, const char* format, va_list args) {
  if (!currentError || !currentError->empty()) return;
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  *currentError = std::string("TIFF: ") + text;
}

void OnTiffWarning(const char*, const char*, va_list) {}

// The file opened with the library's single allocations bounded as ours.
TIFF* OpenInMemory(MemoryFile& memory) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxSampleBytes));
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &memory, Read, Write, Seek, Close, Size, Map, Unmap, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// False when a strip or tile of the file would need more than its picture.
bool BuffersFitThePicture(TIFF* tiff, uint32_t height) {
  const uint64_t row = TIFFScanlineSize64(tiff);
  if (row == 0 || height == 0 || row > kMaxSampleBytes / height) return false;
  const uint64_t picture = row * height;
  const uint64_t block = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
  return block > 0 && block <= std::max(picture, kMinBlockAllowance);
}

// Bilevel and 16-bit grey, row by row in the file's own depth.
bool ReadScanlines(TIFF* tiff, uint16_t bitsPerSample, uint16_t photometric, Raster& out) {
  out.channels = 1;
  out.bitsPerSample = bitsPerSample;
  const size_t stride = out.Stride();
  if (static_cast<size_t>(TIFFScanlineSize(tiff)) != stride) return false;
  out.pixels.resize(stride * out.height);
  for (int y = 0; y < out.height; ++y)
    if (TIFFReadScanline(tiff, out.pixels.data() + stride * y, static_cast<uint32_t>(y), 0) < 0) return false;
  if (bitsPerSample == 1 && photometric == PHOTOMETRIC_MINISBLACK) {
    // Ours marks black with a set bit.
    for (auto& byte : out.pixels) byte = static_cast<uint8_t>(~byte);
    if (out.width % 8)
      for (int y = 0; y < out.height; ++y)
        out.pixels[stride * y + stride - 1] &= static_cast<uint8_t>(0xFF << (8 - out.width % 8));
  }
  if (bitsPerSample == 16 && photometric == PHOTOMETRIC_MINISWHITE) {
    auto* samples16 = reinterpret_cast<uint16_t*>(out.pixels.data());
    for (size_t i = 0; i < out.pixels.size() / 2; ++i) samples16[i] = static_cast<uint16_t>(~samples16[i]);
  }
  return true;
}

// Everything else through the library's RGBA conversion, top row first,
// stopping at the first damaged strip or tile.
bool ReadRgba(TIFF* tiff, Raster& out) {
  char message[1024] = "";
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message)) {
    if (currentError && currentError->empty()) *currentError = std::string("TIFF: ") + message;
    return false;
  }
  KeepStraightAlpha(image);
  image.req_orientation = ORIENTATION_TOPLEFT;
  const size_t count = static_cast<size_t>(out.width) * out.height;
  std::vector<uint32_t> abgr(count);
  const bool ok = TIFFRGBAImageGet(&image, abgr.data(), static_cast<uint32_t>(out.width),
                                   static_cast<uint32_t>(out.height)) != 0;
  TIFFRGBAImageEnd(&image);
  if (!ok) return false;
  out.channels = 4;
  out.bitsPerSample = 8;
  out.pixels.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = abgr[i];
    out.pixels[4 * i] = static_cast<uint8_t>(TIFFGetR(p));
    out.pixels[4 * i + 1] = static_cast<uint8_t>(TIFFGetG(p));
    out.pixels[4 * i + 2] = static_cast<uint8_t>(TIFFGetB(p));
    out.pixels[4 * i + 3] = static_cast<uint8_t>(TIFFGetA(p));
  }
  return true;
}

}  // namespace

std::optional<Raster> DecodeTiff(FileView file, std::string& error) {
  std::string libraryError;
  currentError = &libraryError;
  TIFFSetErrorHandler(OnTiffError);
  TIFFSetWarningHandler(OnTiffWarning);
  MemoryFile memory{file, 0};
  TIFF* tiff = OpenInMemory(memory);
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
  if (!BuffersFitThePicture(tiff, height)) return fail("TIFF: implausible sample layout");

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
  const bool read = scanlineKind ? ReadScanlines(tiff, bitsPerSample, photometric, out) : ReadRgba(tiff, out);
  if (!read || !libraryError.empty()) return fail("TIFF: cannot decode");
  TIFFClose(tiff);
  currentError = nullptr;
  return out;
}

}  // namespace platform::image
