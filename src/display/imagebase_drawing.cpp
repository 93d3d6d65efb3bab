// ZImage: pictures for the widgets, drawing on the image, blending.
#include <QPainter>

#include <cstring>

#include "platform/image/drawing.h"
#include "src/display/imagebase.h"

namespace img = platform::image;

namespace {

// R, G, B, A of a colour value (system colours resolved), opaque.
img::Rgba RgbaOf(TColor col) {
  // ColorToRGB resolves system colours first. The value holds red in the low byte, then green,
  // then blue, so 0x0080FF gives R 255, G 128, B 0, and alpha is always set opaque.
  const auto c = static_cast<uint32_t>(ColorToRGB(col));
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
          static_cast<uint8_t>((c >> 16) & 0xFF), 0xFF};
}

// The colour as a pixel of the image's kind (grey takes its luminance).
img::Rgba PixelOf(TColor col, int depth) {
  img::Rgba c = RgbaOf(col);
  // Grey gets the luminance with weights 0.299, 0.587 and 0.114, rounded by adding 500 before the
  // division. Pure red 255 gives (76245 + 500) / 1000 = 76.
  if (depth == 1) c[0] = static_cast<uint8_t>((c[0] * 299 + c[1] * 587 + c[2] * 114 + 500) / 1000);
  return c;
}

}  // namespace

// A part region is cropped to a new image first, so each row of `source` starts at its own left
// edge. The QImage format follows the depth, and 16-bit images are refused.
std::unique_ptr<QImage> ZImage::CreateBitmap(ImageROI roi) {
  const char* failure = "CreateBitmap( TRect ROI ) fehlgeschlagen";
  if (!Valid() || type == ZImageType::Bits16) {
    ImageLog(failure);
    return nullptr;
  }
  SetROI(roi);
  if (!roiValid) {
    ImageLog(failure);
    return nullptr;
  }
  std::unique_ptr<ZImage> region = whole ? nullptr : Crop_C(roi);
  const ZImage& source = region ? *region : *this;
  QImage::Format format = QImage::Format_RGB888;
  if (depth == 4) format = QImage::Format_RGBA8888;
  if (depth == 1) format = QImage::Format_Grayscale8;
  if (depth == 0) format = QImage::Format_Mono;
  auto bitmap = std::make_unique<QImage>(source.width, source.height, format);
  if (bitmap->isNull()) {
    ImageLog(failure);
    return nullptr;
  }
  // Index 0 white and index 1 black, the same as OneBitPalette, so a set bit shows black.
  if (depth == 0) bitmap->setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < source.height; ++y)
    std::memcpy(bitmap->scanLine(y), source.data + static_cast<size_t>(source.stride) * y, source.stride);
  return bitmap;
}

bool ZImage::DrawToCanvas(QPainter* can, int x0, int y0, ImageROI roi) {
  // A null painter skips building the bitmap and goes straight to the failure log.
  std::unique_ptr<QImage> bitmap = can ? CreateBitmap(roi) : nullptr;
  if (!bitmap) {
    ImageLog("DrawToCanvas( TCanvas * can, int x0, int y0, TRect ROI ) fehlgeschlagen");
    return false;
  }
  can->drawImage(x0, y0, *bitmap);
  return true;
}

bool ZImage::DrawEllipse(QPoint center, unsigned rx, unsigned ry, TColor col, bool fill) {
  if (!Valid() || type == ZImageType::Bits16) {
    ImageLog("DrawEllipse( TPoint center, UINT rx, UINT ry, TColor col, bool fill ) fehlgeschlagen");
    return false;
  }
  // A 1-bit image uses only the lowest bit of the colour value, so 0xFFFFFF sets bits and 0xFFFFFE
  // clears them. The other depths get the colour through PixelOf.
  if (depth == 0)
    img::DrawEllipseOneBit(View(), center.x(), center.y(), static_cast<int>(rx), static_cast<int>(ry), col & 1, fill);
  else
    img::DrawEllipse(View(), center.x(), center.y(), static_cast<int>(rx), static_cast<int>(ry), PixelOf(col, depth),
                     fill);
  return true;
}

bool ZImage::FillRect(ImageROI r, TColor col) {
  if (!Valid() || type == ZImageType::Bits16) {
    ImageLog("FillRect( TRect r, TColor col ) fehlgeschlagen");
    return false;
  }
  // As in DrawEllipse, 1-bit images take only `col & 1`. Grey images take the colour's luminance.
  if (depth == 0)
    img::FillRectOneBit(View(), r, col & 1);
  else
    img::FillRect(View(), r, PixelOf(col, depth));
  return true;
}

// Only 8-bit RGBA onto 8-bit RGBA is accepted. The top may sit partly or wholly outside the base,
// with negative offsets allowed, and pixels falling outside the base are skipped.
bool ZImage::AlphaBlendRGBA(ZImage* top, int cx, int cy) {
  if (!Valid() || !top || !top->Valid() || depth != 4 || top->depth != 4 || type != ZImageType::Bits8 ||
      top->type != ZImageType::Bits8) {
    ImageLog("AlphaBlendRGBA( ZImage * top, int cx, int cy ) fehlgeschlagen");
    return false;
  }
  // The base takes the larger alpha where the two overlap, then the top's
  // colours are blended in.
  for (int y = 0; y < top->height; ++y) {
    const int by = cy + y;
    if (by < 0 || by >= height) continue;
    for (int x = 0; x < top->width; ++x) {
      const int bx = cx + x;
      if (bx < 0 || bx >= width) continue;
      uint8_t& alpha = data[static_cast<size_t>(by) * stride + static_cast<size_t>(bx) * 4 + 3];
      // For example, a base alpha of 40 under a top alpha of 200 becomes 200 before AlphaBlendRgba
      // runs.
      alpha = std::max(alpha, top->data[static_cast<size_t>(y) * top->stride + static_cast<size_t>(x) * 4 + 3]);
    }
  }
  img::AlphaBlendRgba(View(), top->View(), cx, cy);
  return true;
}
