/*
 * Reads a picture file into memory, recognises its format from the leading bytes and passes it to
 * the matching decoder, which yields a Raster or nothing with a message in `error`. GuessFileType
 * tests the signatures first and only then the signature-less wireless bitmap and Targa headers,
 * so a file that has a signature is never taken for either of them. Decode is the entry point and
 * turns a failed allocation inside any decoder into an ordinary error. DecodeAs8Bit runs Decode
 * and then converts the result to 8-bit samples.
 */
#include <cstring>
#include <fstream>
#include <new>

#include "platform/image/decoders.h"
#include "platform/image/pixel_ops.h"
#include "platform/image/wbmp_header.h"

namespace platform::image {

bool ReadFileBytes(const std::string& path, Bytes& out, std::string& error) {
  // The file is opened at its end so that tellg gives its size; the read then seeks back to the
  // start.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  const std::streamoff size = file.tellg();
  if (size < 0) {
    error = "cannot read " + path;
    return false;
  }
  out.resize(static_cast<size_t>(size));
  file.seekg(0);
  // An empty file reads nothing and succeeds with an empty `out`.
  if (size > 0 && !file.read(reinterpret_cast<char*>(out.data()), size)) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

FileType GuessFileType(FileView file) {
  auto starts = [&](const char* magic, size_t offset = 0) {
    const size_t n = std::strlen(magic);
    return file.size() >= offset + n && std::memcmp(file.data() + offset, magic, n) == 0;
  };
  if (starts("BM")) return FileType::Bmp;
  if (starts("GIF87a") || starts("GIF89a")) return FileType::Gif;
  if (starts("\xFF\xD8\xFF")) return FileType::Jpeg;
  if (starts("\x89PNG\r\n\x1A\n")) return FileType::Png;
  if (starts("II*") || starts("MM\0*")) return FileType::Tiff;
  if (file.size() >= 4 && file[0] == 'M' && file[1] == 'M' && file[2] == 0 && file[3] == 42)
    return FileType::Tiff;
  if (starts("8BPS")) return FileType::Psd;
  // The 128-byte header must be whole, and the version byte may be at most 5; the first and third
  // bytes are the manufacturer byte and encoding 1 that DecodePcx requires.
  if (file.size() >= 128 && file[0] == 0x0A && file[1] <= 5 && file[2] == 1) return FileType::Pcx;
  // P1 to P3 followed by white space are the ASCII forms and P4 to P6 the binary ones; both go to
  // DecodePnm.
  if (file.size() >= 3 && file[0] == 'P' && file[1] >= '1' && file[1] <= '6' &&
      (file[2] == ' ' || file[2] == '\n' || file[2] == '\r' || file[2] == '\t'))
    return file[1] <= '3' ? FileType::PnmAscii : FileType::PnmBinary;
  // A wireless bitmap has no signature: a header of type 0 whose picture
  // the file does not outgrow is taken for one.
  if (const auto wbmp = ReadWbmpHeader(file); wbmp && file.size() <= wbmp->pixelOffset + wbmp->PixelBytes())
    return FileType::Wbmp;
  // Targa has no signature: a plausible header is the best there is.
  if (file.size() >= 18) {
    // Bytes 12 to 15 hold the width and height, little-endian; a zero side rejects the guess.
    const uint8_t mapType = file[1], imageType = file[2], bits = file[16];
    const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                        imageType == 10 || imageType == 11;
    const bool bitsOk = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    const int width = file[12] | (file[13] << 8), height = file[14] | (file[15] << 8);
    if (mapType <= 1 && typeOk && bitsOk && width > 0 && height > 0) return FileType::Tga;
  }
  return FileType::Unknown;
}

namespace {

std::optional<Raster> DecodeByType(FileView file, std::string& error) {
  switch (GuessFileType(file)) {
    case FileType::Bmp:
      return DecodeBmp(file, error);
    case FileType::Jpeg:
      return DecodeJpeg(file, error);
    case FileType::Png:
      return DecodePng(file, error);
    case FileType::Pcx:
      return DecodePcx(file, error);
    case FileType::Tiff:
      return DecodeTiff(file, error);
    case FileType::Tga:
      return DecodeTga(file, error);
    case FileType::PnmAscii:
    case FileType::PnmBinary:
      return DecodePnm(file, error);
    case FileType::Gif:
      return DecodeGif(file, error);
    case FileType::Psd:
      return DecodePsd(file, error);
    case FileType::Wbmp:
      return DecodeWbmp(file, error);
    case FileType::Unknown:
      break;
  }
  error = "unknown picture format";
  return std::nullopt;
}

}  // namespace

std::optional<Raster> Decode(FileView file, std::string& error) {
  try {
    // A std::bad_alloc from any decoder, for example a plausible size whose buffer still cannot be
    // allocated, ends here as an error instead of leaving the function.
    return DecodeByType(file, error);
  } catch (const std::bad_alloc&) {
    error = "the picture is too large for the memory";
  }
  return std::nullopt;
}

std::optional<Raster> DecodeAs8Bit(FileView file, bool rgba, std::string& error) {
  auto raster = Decode(file, error);
  if (!raster) return std::nullopt;
  // `rgba` asks ConvertTo8Bit for 4 channels, otherwise for 3.
  return ConvertTo8Bit(*raster, rgba ? 4 : 3);
}

}  // namespace platform::image
