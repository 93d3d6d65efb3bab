// The image layer's start and stop, its logger, palettes and byte count,
// and the storage side of ZImage (blocks, copies, regions).
#include "src/display/imagebase.h"

#include <cstring>
#include <new>

#include "platform/core/process.h"
#include "platform/image/drawing.h"
#include "platform/ui/message_box.h"
#include "src/services/log.h"

// Running byte count of ZImage blocks: AllocBuffer and Adopt add, KillBuffer subtracts. The
// ImageBase constructor resets it, and its destructor reports anything left.
int ImageBytesAllocated = 0;
// Filled by the ImageBase constructor, all zero until then. Grey entry i is (i, i, i) with alpha
// 0; the one-bit palette is white at 0 and black elsewhere.
std::array<platform::image::Rgba, 256> GreyPalette{};
std::array<platform::image::Rgba, 256> OneBitPalette{};

// The program's log owns "log.txt" and rewrites it whole on every flushed
// line, so the image layer writes its lines through that log instead of
// into the file beside it (where the next flush would erase them).
void ImageLogReset() {}

void ImageLog(const std::string& text) { WriteLog(text, true); }

void ImageMessage(const std::string& text) {
  platform::ShowMessageBox(text, "Message", platform::MessageButtons::Ok);
}

// Shows the text, then ends the process with code 1; the ZImage constructors call it when they
// cannot build their image.
void ImageFatal(const std::string& text) {
  platform::ShowMessageBox(text, "Prozess wird beendet", platform::MessageButtons::Ok);
  platform::EndProcess(1);
}

ImageBase::ImageBase() {
  ImageLogReset();
  ImageLog("ImageBase gestartet");
  ImageBytesAllocated = 0;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    GreyPalette[i] = {v, v, v, 0};
    OneBitPalette[i] = {0, 0, 0, 0};
  }
  OneBitPalette[0] = {255, 255, 255, 0};
}

ImageBase::~ImageBase() {
  if (ImageBytesAllocated != 0) ImageMessage(std::to_string(ImageBytesAllocated) + " Bytes nicht freigegeben");
  ImageLog("ImageBase beendet");
}

// Packs red into the low byte, green next and blue above, so pure red (255, 0, 0) gives 255.
TColor HSVToRGB(const HSVColor& hsv) {
  const platform::image::Rgba c = platform::image::HsvToRgb(hsv.Hue, hsv.Saturation, hsv.Value);
  return c[0] + c[1] * 256 + c[2] * 65536;
}

ZImage::ZImage() = default;

ZImage::ZImage(int w, int h, int d, ZImageType imageType) {
  if (!AllocImage(w, h, d, imageType)) ImageFatal("ZImage( int w, int h, int d, ZImageType type ) fehlgeschlagen");
}

ZImage::ZImage(const ZImage* src) {
  if (!Copy(src)) ImageFatal("ZImage( ZImage * src ) fehlgeschlagen");
}

ZImage::ZImage(const QImage& bm, ImageROI roi) {
  if (!Copy(bm, roi)) ImageFatal("ZImage( Graphics::TBitmap * bm, TRect ROI ) fehlgeschlagen");
}

ZImage::~ZImage() { ZImage::Release(); }

// Back to an empty 8-bit image with no block; the byte count drops by the freed size.
void ZImage::Release() {
  KillBuffer();
  width = height = depth = stride = size = 0;
  type = ZImageType::Bits8;
}

// Gives a zero-filled block of the given size. The old block is freed first, so on bad_alloc the
// image has no block and nullptr comes back. Size is kept as int.
uint8_t* ZImage::AllocBuffer(size_t bytes) {
  KillBuffer();
  try {
    block_.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    ImageLog("AllocBuffer( bytes ) nicht möglich");
    return nullptr;
  }
  data = block_.data();
  size = static_cast<int>(bytes);
  ImageBytesAllocated += size;
  return data;
}

// Swapping with an empty vector returns the memory itself, not just the elements. The early return
// keeps a second call from subtracting the bytes twice.
void ZImage::KillBuffer() {
  if (!data) return;
  ImageBytesAllocated -= size;
  std::vector<uint8_t>().swap(block_);
  data = nullptr;
  size = 0;
}

// Depth 0 packs 1 bit per pixel, rounding the row up to whole bytes. Depths 1, 3 and 4 are
// channels, doubled for 16-bit samples. E.g. w 10, d 0 gives 2 bytes per row; w 10, d 3 at 16 bits
// gives 60. Blocks above 1 GiB are refused.
bool ZImage::AllocImage(int w, int h, int d, ZImageType imageType) {
  if (w <= 0 || h <= 0 || (d != 0 && d != 1 && d != 3 && d != 4)) return false;
  const int sampleBytes = imageType == ZImageType::Bits16 ? 2 : 1;
  const int64_t rowBytes = d == 0 ? (int64_t{w} + 7) / 8 : int64_t{w} * d * sampleBytes;
  if (rowBytes * h > (int64_t{1} << 30)) return false;
  if (!AllocBuffer(static_cast<size_t>(rowBytes * h))) return false;
  width = w;
  height = h;
  depth = d;
  type = imageType;
  stride = static_cast<int>(rowBytes);
  return true;
}

// Takes over the raster's pixel vector, its stride and dpi; the block's bytes join the global
// count.
bool ZImage::Adopt(platform::image::Raster&& raster, int newDepth, ZImageType newType) {
  Release();
  const size_t bytes = raster.pixels.size();
  block_ = std::move(raster.pixels);
  data = block_.data();
  size = static_cast<int>(bytes);
  ImageBytesAllocated += size;
  width = raster.width;
  height = raster.height;
  depth = newDepth;
  type = newType;
  stride = static_cast<int>(raster.Stride());
  resolution = {raster.dpiX, raster.dpiY};
  return true;
}

bool ZImage::Valid() const { return width != 0 && height != 0 && depth >= 0 && depth <= 4 && data != nullptr; }

bool ZImage::Copy(const ZImage* src) {
  // Copying onto itself changes nothing and just reports whether the image is valid.
  if (src == this) return Valid();
  if (!src || !src->Valid()) {
    ImageLog("Copy( ZImage * src ) fehlgeschlagen");
    return false;
  }
  Release();
  if (!AllocImage(src->width, src->height, src->depth, src->type)) {
    ImageLog("Copy( ZImage * src ) fehlgeschlagen");
    return false;
  }
  // Source and copy share width, depth and type, so the strides match and one block copy suffices.
  std::memcpy(data, src->data, static_cast<size_t>(stride) * height);
  resolution = src->resolution;
  return true;
}

std::unique_ptr<ZImage> ZImage::Clone() const {
  auto copy = std::make_unique<ZImage>();
  if (!Valid() || !copy->AllocImage(width, height, depth, type)) {
    ImageLog("Clone( void ) fehlgeschlagen");
    return nullptr;
  }
  std::memcpy(copy->data, data, static_cast<size_t>(stride) * height);
  copy->resolution = resolution;
  return copy;
}

// An all-zero region means the whole bitmap; any other is clipped to it. Pixels are converted to
// 24-bit RGB and copied row by row, because QImage rows are padded to 4 bytes while this block's
// rows are not.
bool ZImage::Copy(const QImage& bm, ImageROI roi) {
  if (bm.width() <= 0 || bm.height() <= 0) {
    ImageLog("Copy( Graphics::TBitmap * bm, TRect ROI ) fehlgeschlagen");
    return false;
  }
  ImageROI area{0, 0, bm.width(), bm.height()};
  if (roi.left || roi.top || roi.right || roi.bottom)
    area = {std::max(roi.left, 0), std::max(roi.top, 0), std::min(roi.right, bm.width()),
            std::min(roi.bottom, bm.height())};
  if (area.Empty() || !AllocImage(area.Width(), area.Height(), 3, ZImageType::Bits8)) {
    ImageLog("Copy( Graphics::TBitmap * bm, TRect ROI ) fehlgeschlagen");
    return false;
  }
  const QImage rgb = bm.copy(area.left, area.top, area.Width(), area.Height()).convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) std::memcpy(data + static_cast<size_t>(stride) * y, rgb.constScanLine(y), stride);
  return true;
}

platform::image::PixelView ZImage::View() const {
  return {data, width, height, static_cast<size_t>(stride), depth * SampleBytes()};
}

// An all-zero region selects the whole image. A region that clips to nothing marks the region
// invalid. E.g. depth 3, left 10, top 2, stride 300 starts at data + 600 + 30; depth 0 with left
// 10 starts at byte 1.
void ZImage::SetROI(ImageROI roi) {
  roiValid = true;
  whole = roi.Empty();
  roiStart = data;
  roiWidth = width;
  roiHeight = height;
  roiRect_ = {0, 0, width, height};
  if (roi.left == 0 && roi.top == 0 && roi.right == 0 && roi.bottom == 0) return;
  ImageROI clipped{std::max(roi.left, 0), std::max(roi.top, 0), std::min(roi.right, width),
                   std::min(roi.bottom, height)};
  if (clipped.Empty()) {
    roiValid = false;
    return;
  }
  whole = false;
  // A 1-bit region starts inside a byte: its start is the first byte, the
  // operations take the offset from the rectangle.
  roiStart = data + static_cast<size_t>(clipped.top) * stride +
             (depth == 0 ? clipped.left / 8 : static_cast<size_t>(clipped.left) * depth * SampleBytes());
  roiWidth = clipped.Width();
  roiHeight = clipped.Height();
  roiRect_ = clipped;
}

platform::image::PixelView ZImage::RegionView() const {
  return {roiStart, roiWidth, roiHeight, static_cast<size_t>(stride), depth * SampleBytes()};
}

// Takes a finished result's block instead of copying it. The result's data and size are cleared,
// so its own KillBuffer returns early, and the global count, which already holds this block, stays
// as it is.
bool ZImage::TakeOver(std::unique_ptr<ZImage> result) {
  if (!result || !result->Valid()) return false;
  Release();
  block_ = std::move(result->block_);
  data = block_.data();
  size = result->size;  // the count moves with the block
  width = result->width;
  height = result->height;
  depth = result->depth;
  type = result->type;
  stride = result->stride;
  resolution = result->resolution;
  result->data = nullptr;
  result->size = 0;
  return true;
}
