#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>

#include "platform/image/pixel_ops.h"
#include "platform/image/raster.h"
#include "platform/ui/system_colors.h"

class QPainter;

// Samples of 8 bits (Bits8) or 16 bits (Bits16).
enum class ZImageType : uint8_t { Bits8 = 0, Bits16 = 1 };

// A region in pixels: left, top inside; right, bottom outside. All zero
// means the whole image.
using ImageROI = platform::image::PixelRect;

// The physical size a picture file gave (0: none).
struct ImageResolution {
  double dpiX = 0.0;
  double dpiY = 0.0;
};

// Hue in degrees, saturation 0 to 1, value 0 to 255.
struct HSVColor {
  double Hue = 0.0;
  double Saturation = 0.0;
  double Value = 0.0;
};

// Bytes held by all image blocks; 0 again when every image is freed.
extern int ImageBytesAllocated;
// Entry i = (i, i, i, 0).
extern std::array<platform::image::Rgba, 256> GreyPalette;
// Entry 0 white, entry 1 black: a set bit of a 1-bit image is black.
extern std::array<platform::image::Rgba, 256> OneBitPalette;

// The image layer's log lines go into the program's log.
void ImageLogReset();
void ImageLog(const std::string& text);
// A box captioned "Message".
void ImageMessage(const std::string& text);
// A box captioned "Prozess wird beendet", then the program ends with code 1.
[[noreturn]] void ImageFatal(const std::string& text);

// Start and stop of the image layer: made early by the main window, freed
// late; every image lives between the two.
class ImageBase {
 public:
  ImageBase();
  ~ImageBase();
  ImageBase(const ImageBase&) = delete;
  ImageBase& operator=(const ImageBase&) = delete;
};

// red + green x 256 + blue x 65536 of the colour.
TColor HSVToRGB(const HSVColor& hsv);

// A raster image in one plain block: 1-bit (depth 0, 8 pixels a byte, most
// significant bit first), 8-bit grey (1), RGB (3) or RGBA (4); rows top
// first, unpadded. Operations test validity first; failures are logged
// with the operation's signature and reported as false or null. The _C
// operations return a new image the caller owns and leave this one alone;
// their partners without _C change this image in place. Main thread only.
class ZImage {
 public:
  ZImage();
  ZImage(int w, int h, int d, ZImageType type);
  explicit ZImage(const ZImage* src);
  ZImage(const QImage& bm, ImageROI roi);
  virtual ~ZImage();
  ZImage(const ZImage&) = delete;
  ZImage& operator=(const ZImage&) = delete;

  virtual void Release();
  bool AllocImage(int w, int h, int d, ZImageType type);
  bool Copy(const ZImage* src);
  bool Copy(const QImage& bm, ImageROI roi);
  std::unique_ptr<ZImage> Clone() const;
  bool Valid() const;

  void SetROI(ImageROI roi);
  std::unique_ptr<ZImage> Crop_C(ImageROI roi);
  bool Crop(ImageROI roi);
  std::unique_ptr<QImage> CreateBitmap(ImageROI roi);
  std::unique_ptr<ZImage> OneBitToGray_C();
  std::unique_ptr<ZImage> ToRGB_C(ImageROI roi);
  std::unique_ptr<ZImage> ToRGBA_C(uint8_t alpha, ImageROI roi);
  bool ToRGBA(uint8_t alpha, ImageROI roi);
  std::unique_ptr<ZImage> ToGray_C(ImageROI roi);
  bool ToGray(ImageROI roi);
  std::unique_ptr<ZImage> SetChannel_C(const ZImage& img8, unsigned nr);
  bool SetChannel(const ZImage& img8, unsigned nr);
  bool Open(const std::string& fileName, bool rgba);
  bool Open(const std::string& fileName);
  // `fast`: unfiltered rows and the fastest compression (a larger file).
  bool SavePNG(const std::string& fileName, bool fast = false);
  std::unique_ptr<ZImage> Resize_C(ImageROI dst, ImageROI roi, unsigned mode);
  bool Resize(ImageROI dst, ImageROI roi, unsigned mode);
  bool DrawToCanvas(QPainter* can, int x0, int y0, ImageROI roi);
  bool DrawEllipse(QPoint center, unsigned rx, unsigned ry, TColor col, bool fill);
  bool FillRect(ImageROI r, TColor col);
  bool AlphaBlendRGBA(ZImage* top, int cx, int cy);

  // The whole block as the pixel operations take it.
  platform::image::PixelView View() const;
  int SampleBytes() const { return type == ZImageType::Bits16 ? 2 : 1; }

  uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int depth = 0;
  int stride = 0;
  int size = 0;
  ZImageType type = ZImageType::Bits8;
  ImageResolution resolution;
  bool whole = false;
  bool roiValid = false;
  uint8_t* roiStart = nullptr;
  int roiWidth = 0;
  int roiHeight = 0;

 private:
  uint8_t* AllocBuffer(size_t bytes);
  void KillBuffer();
  // Takes a decoded picture's block as this image's (counted).
  bool Adopt(platform::image::Raster&& raster, int newDepth, ZImageType newType);
  // The region as a view (the whole image when `whole`).
  platform::image::PixelView RegionView() const;
  // Replaces this image by `result` (in-place partners of the _C operations).
  bool TakeOver(std::unique_ptr<ZImage> result);
  // Whether `img8` can become channel `nr` of this image.
  bool FitsChannel(const ZImage& img8, unsigned nr) const;

  std::vector<uint8_t> block_;
  ImageROI roiRect_;  // the region SetROI settled on, in pixels
};
