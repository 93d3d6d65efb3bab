// ZImage: opening picture files and saving PNG.
#include <filesystem>

#include "platform/image/decoders.h"
#include "platform/image/pixel_ops.h"
#include "platform/image/png_writer.h"
#include "src/display/imagebase.h"

namespace img = platform::image;

namespace {

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // The error_code overload returns false for a missing or unreadable path instead of throwing.
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

bool ZImage::Open(const std::string& fileName, bool rgba) {
  // The image is emptied first, so after any failure it holds no picture.
  Release();
  img::Bytes bytes;
  std::string error;
  std::optional<img::Raster> raster;
  if (FileExists(fileName) && img::ReadFileBytes(fileName, bytes, error))
    raster = img::DecodeAs8Bit(bytes, rgba, error);
  if (!raster) {
    ImageLog("Open( AnsiString filename, bool rgba ) fehlgeschlagen");
    return false;
  }
  return Adopt(std::move(*raster), rgba ? 4 : 3, ZImageType::Bits8);
}

bool ZImage::Open(const std::string& fileName) {
  Release();
  const char* failure = "Open( AnsiString filename ) fehlgeschlagen";
  img::Bytes bytes;
  std::string error;
  if (!FileExists(fileName) || !img::ReadFileBytes(fileName, bytes, error)) {
    ImageLog(failure);
    return false;
  }
  // The kind is taken from the file's bytes. A kind outside the list below is never decoded and
  // fails.
  const img::FileType fileType = img::GuessFileType(bytes);
  std::optional<img::Raster> raster;
  switch (fileType) {
    case img::FileType::Bmp:
    case img::FileType::Gif:
    case img::FileType::Jpeg:
    case img::FileType::Png:
    case img::FileType::Pcx:
    case img::FileType::Tiff:
    case img::FileType::Tga:
    case img::FileType::PnmAscii:
    case img::FileType::PnmBinary:
    case img::FileType::Psd:
    case img::FileType::Wbmp:
      raster = img::Decode(bytes, error);
      break;
    default:
      break;
  }
  if (!raster) {
    ImageLog(failure);
    return false;
  }
  // These kinds always come in as 8-bit RGB, whatever the file holds.
  if (fileType == img::FileType::Psd || fileType == img::FileType::Wbmp)
    return Adopt(img::ConvertTo8Bit(*raster, 3), 3, ZImageType::Bits8);
  // Which picture kinds keep their own form; the rest become 8-bit RGB.
  const int bits = raster->bitsPerSample;
  // 1-bit pictures stay packed as depth 0. 16-bit pictures keep their channel count as depth, so a
  // 16-bit RGB PNG becomes depth 3 with Bits16.
  if (bits == 1) return Adopt(std::move(*raster), 0, ZImageType::Bits8);
  if (bits == 16) {
    const int newDepth = raster->channels;
    return Adopt(std::move(*raster), newDepth, ZImageType::Bits16);
  }
  // 8-bit grey is kept only for JPEG and PNG. A grey bitmap, for example, falls through and
  // becomes RGB.
  const bool keepGrey = raster->channels == 1 && (fileType == img::FileType::Jpeg || fileType == img::FileType::Png);
  if (keepGrey) return Adopt(std::move(*raster), 1, ZImageType::Bits8);
  // Alpha is kept where the file has a real alpha channel: 32-bit bitmaps
  // and targas, GIF pictures with a transparent colour, and PNG pictures
  // of colour type 6.
  const bool keepAlpha = raster->channels == 4 &&
                         (fileType == img::FileType::Bmp || fileType == img::FileType::Tga ||
                          fileType == img::FileType::Gif ||
                          (fileType == img::FileType::Png && raster->sourceColorType == 6));
  // A four-channel picture of any other kind loses its alpha here and becomes RGB.
  const int channels = keepAlpha ? 4 : 3;
  img::Raster converted = img::ConvertTo8Bit(*raster, channels);
  return Adopt(std::move(converted), channels, ZImageType::Bits8);
}

bool ZImage::SavePNG(const std::string& fileName, bool fast) {
  const char* failure = "SavePNG( AnsiString filename ) fehlgeschlagen";
  // Depth 2 and 16-bit 1-bit images are refused.
  if (!Valid() || depth == 2 || (depth == 0 && type == ZImageType::Bits16)) {
    ImageLog(failure);
    return false;
  }
  img::PngPicture picture;
  picture.pixels = View();
  // 1-bit images are written with bit depth 1, everything else with 8 or 16 by sample type. A
  // 16-bit RGB image, for example, gives bit depth 16 with colour type Rgb.
  picture.bitDepth = depth == 0 ? 1 : (type == ZImageType::Bits16 ? 16 : 8);
  switch (depth) {
    case 0:
      picture.colorType = img::PngColorType::Palette;
      picture.palette = &OneBitPalette;
      picture.paletteEntries = 256;
      break;
    case 1:
      picture.colorType = img::PngColorType::Grey;
      break;
    case 3:
      picture.colorType = img::PngColorType::Rgb;
      break;
    default:
      picture.colorType = img::PngColorType::RgbAlpha;
      break;
  }
  // Resolution is passed through as kept; 0 means the image has none.
  picture.dpiX = resolution.dpiX;
  picture.dpiY = resolution.dpiY;
  picture.fast = fast;
  std::string error;
  if (!img::WritePng(fileName, picture, error)) {
    ImageLog(failure);
    return false;
  }
  return true;
}
