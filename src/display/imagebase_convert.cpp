// ZImage: regions, conversions between the pixel kinds, channels, resize.
#include <cstring>

#include "platform/image/resize.h"
#include "src/display/imagebase.h"

namespace img = platform::image;

namespace {

// True only for the all-zero rectangle, which SetROI treats as the whole image. ToRGBA and ToGray
// use it to return early when the image already has the requested form and no region was asked
// for.
bool AllZero(const ImageROI& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

// Copies the region into a new image of the same depth and sample type. It fails when SetROI marks
// the region as whole, so callers that may ask for the whole picture test `whole` first and use
// Clone instead, as ToRGB_C and ToGray_C do.
std::unique_ptr<ZImage> ZImage::Crop_C(ImageROI roi) {
  const char* failure = "Crop_C( TRect  ROI ) fehlgeschlagen";
  if (!Valid()) {
    ImageLog(failure);
    return nullptr;
  }
  SetROI(roi);
  if (!roiValid || whole) {
    ImageLog(failure);
    return nullptr;
  }
  // A 16-bit picture stays 16-bit: its samples are copied as they are.
  auto result = std::make_unique<ZImage>();
  if (!result->AllocImage(roiRect_.Width(), roiRect_.Height(), depth, type)) {
    ImageLog(failure);
    return nullptr;
  }
  // The source is the whole block through View(), with roiRect_ picking the region. The rows land
  // at the new image's own stride.
  img::CropPixels(View(), roiRect_, result->data, result->stride);
  result->resolution = resolution;
  return result;
}

bool ZImage::Crop(ImageROI roi) {
  // Crop_C logs its own failure line, so a failed crop leaves both its line and this in-place
  // signature in the log.
  if (!TakeOver(Crop_C(roi))) {
    ImageLog("Crop( TRect ROI ) fehlgeschlagen");
    return false;
  }
  return true;
}

// Always converts the whole image and ignores any region. Each packed bit becomes one byte, and
// any nonzero byte is then forced to 255, so the result holds only 0 and 255.
std::unique_ptr<ZImage> ZImage::OneBitToGray_C() {
  if (!Valid() || depth != 0) {
    ImageLog("OneBitToGray_C( void ) fehlgeschlagen");
    return nullptr;
  }
  auto grey = std::make_unique<ZImage>();
  if (!grey->AllocImage(width, height, 1, ZImageType::Bits8)) {
    ImageLog("OneBitToGray_C( void ) fehlgeschlagen");
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = grey->data + static_cast<size_t>(grey->stride) * y;
    img::UnpackOneBitRow(data + static_cast<size_t>(stride) * y, width, row);
    for (int x = 0; x < width; ++x) row[x] = row[x] ? 255 : 0;
  }
  return grey;
}

std::unique_ptr<ZImage> ZImage::ToRGB_C(ImageROI roi) {
  const char* failure = "ToRGB_C( TRect ROI ) fehlgeschlagen";
  auto fail = [&]() -> std::unique_ptr<ZImage> {
    ImageLog(failure);
    return nullptr;
  };
  // 16-bit images are refused. A 1-bit image first becomes a full grey copy, and the recursive
  // call cuts the region from that copy, whose pixel coordinates match the original's.
  if (!Valid() || type == ZImageType::Bits16) return fail();
  if (depth == 0) {
    auto grey = OneBitToGray_C();
    if (!grey) return fail();
    auto rgb = grey->ToRGB_C(roi);
    return rgb ? std::move(rgb) : fail();
  }
  SetROI(roi);
  if (!roiValid) return fail();
  // An RGB image is only copied. Depth 2, and any depth other than 1 and 4 left at this point,
  // fails.
  if (depth == 3) return whole ? Clone() : Crop_C(roi);
  if (depth != 1 && depth != 4) return fail();
  auto result = std::make_unique<ZImage>();
  // roiWidth and roiHeight were set by the SetROI call above.
  if (!result->AllocImage(roiWidth, roiHeight, 3, ZImageType::Bits8)) return fail();
  if (depth == 1)
    img::GreyToRgb(RegionView(), result->data, result->stride, GreyPalette);
  else
    img::RgbaToRgb(RegionView(), result->data, result->stride);
  return result;
}

// RGBA input is only copied. Any other kind first goes through ToRGB_C, and then the constant
// `alpha` is added to each pixel. For example, grey 100 with alpha 200 becomes (100, 100, 100)
// through GreyPalette and then (100, 100, 100, 200).
std::unique_ptr<ZImage> ZImage::ToRGBA_C(uint8_t alpha, ImageROI roi) {
  const char* failure = "ToRGBA_C( BYTE alpha, TRect ROI ) fehlgeschlagen";
  if (!Valid()) {
    ImageLog(failure);
    return nullptr;
  }
  std::unique_ptr<ZImage> result;
  if (depth == 4) {
    SetROI(roi);
    // A rectangle that is not all zero but empty leaves no region: it fails.
    if (roiValid) result = whole ? Clone() : Crop_C(roi);
  } else if (auto rgb = ToRGB_C(roi)) {
    result = std::make_unique<ZImage>();
    if (result->AllocImage(rgb->width, rgb->height, 4, ZImageType::Bits8))
      img::RgbToRgba(rgb->View(), result->data, result->stride, alpha);
    else
      result.reset();
  }
  // Every failure path above leaves `result` null, so this one line logs all of them.
  if (!result) ImageLog(failure);
  return result;
}

bool ZImage::ToRGBA(uint8_t alpha, ImageROI roi) {
  // On an RGBA image with the all-zero rectangle nothing changes, and the `alpha` argument is not
  // applied to the existing pixels.
  if (Valid() && depth == 4 && AllZero(roi)) return true;
  if (!TakeOver(ToRGBA_C(alpha, roi))) {
    ImageLog("ToRGBA( BYTE alpha, TRect ROI ) fehlgeschlagen");
    return false;
  }
  return true;
}

std::unique_ptr<ZImage> ZImage::ToGray_C(ImageROI roi) {
  const char* failure = "ToGray_C( TRect ROI ) fehlgeschlagen";
  auto fail = [&]() -> std::unique_ptr<ZImage> {
    ImageLog(failure);
    return nullptr;
  };
  if (!Valid()) return fail();
  SetROI(roi);
  if (!roiValid) return fail();
  // Only 8-bit grey is copied as it is. 16-bit grey falls through to ToGrey8 below and comes out
  // 8-bit.
  if (depth == 1 && type == ZImageType::Bits8) return whole ? Clone() : Crop_C(roi);
  if (depth == 0) {
    auto grey = OneBitToGray_C();
    if (!grey) return fail();
    // The grey copy covers the whole picture, so the region is cut from it afterwards in place.
    if (!whole && !grey->Crop(roi)) return fail();
    return grey;
  }
  auto result = std::make_unique<ZImage>();
  if (!result->AllocImage(roiWidth, roiHeight, 1, ZImageType::Bits8)) return fail();
  // SampleBytes lets ToGrey8 read 16-bit samples, but the result is always 8-bit grey.
  img::ToGrey8(RegionView(), depth, SampleBytes(), result->data, result->stride);
  return result;
}

bool ZImage::ToGray(ImageROI roi) {
  if (Valid() && depth == 1 && type == ZImageType::Bits8 && AllZero(roi)) return true;
  if (!TakeOver(ToGray_C(roi))) {
    ImageLog("ToGray( TRect ROI ) fehlgeschlagen");
    return false;
  }
  return true;
}

// Accepts only a grey image of the same size and sample type, placed into an RGB or RGBA image.
// `nr` may be 0 to 2 for RGB and 0 to 3 for RGBA.
bool ZImage::FitsChannel(const ZImage& img8, unsigned nr) const {
  return Valid() && img8.Valid() && (depth == 3 || depth == 4) && img8.depth == 1 && img8.width == width &&
         img8.height == height && img8.type == type && nr <= static_cast<unsigned>(depth - 1);
}

std::unique_ptr<ZImage> ZImage::SetChannel_C(const ZImage& img8, unsigned nr) {
  // The fit is checked before cloning, so a mismatch costs no copy. SetChannel checks it again on
  // the clone.
  auto result = FitsChannel(img8, nr) ? Clone() : nullptr;
  if (!result || !result->SetChannel(img8, nr)) {
    ImageLog("SetChannel_C( ZImage img8, UINT nr ) fehlgeschlagen");
    return nullptr;
  }
  return result;
}

// In place: a large picture is not copied for one channel.
bool ZImage::SetChannel(const ZImage& img8, unsigned nr) {
  if (!FitsChannel(img8, nr)) {
    ImageLog("SetChannel( ZImage img8, UINT nr ) fehlgeschlagen");
    return false;
  }
  // The samples are written straight into this image's block.
  img::ReplaceChannel(View(), depth, SampleBytes(), static_cast<int>(nr), img8.data, img8.stride);
  return true;
}

namespace {

// The resize modes of the picture code: 17 the high-quality resampling the
// skins use, 16 bilinear, 14 and 15 area averaging (shrinking only),
// 0 plain pixel replication, the others bilinear.
img::ResizeFilter FilterOf(unsigned mode) {
  switch (mode) {
    case 17:
      return img::ResizeFilter::HighQuality;
    case 14:
    case 15:
      return img::ResizeFilter::Box;
    case 0:
      return img::ResizeFilter::Nearest;
    default:
      return img::ResizeFilter::Bilinear;
  }
}

}  // namespace

// Before resizing, the mode is adjusted. Box filtering needs both sides to shrink, so a 200x100
// region resized to 300x50 turns mode 14 into 17. A 16-bit image below mode 14 goes to 17. Mode 15
// on the whole picture goes to 17. 1-bit images accept only 14 and 16; any other mode becomes 16.
std::unique_ptr<ZImage> ZImage::Resize_C(ImageROI dst, ImageROI roi, unsigned mode) {
  auto fail = []() -> std::unique_ptr<ZImage> {
    ImageLog("Resize_C( TRect dst, TRect ROI, UINT mode ) fehlgeschlagen");
    return nullptr;
  };
  if (!Valid() || dst.Empty()) return fail();
  SetROI(roi);
  if (!roiValid) return fail();
  auto result = std::make_unique<ZImage>();
  if (!result->AllocImage(dst.Width(), dst.Height(), depth, type)) return fail();
  // Both sides must get smaller: 200x100 to 100x50 counts as shrinking, 200x100 to 100x150 does
  // not.
  const bool shrinking = dst.Width() < roiWidth && dst.Height() < roiHeight;
  if ((mode == 14 || mode == 15) && !shrinking) mode = 17;
  if (type == ZImageType::Bits16 && mode < 14) mode = 17;
  if (depth > 0) {
    if (whole && mode == 15) mode = 17;
    img::ResizePixels(RegionView(), depth, SampleBytes(), result->data, result->width, result->height,
                      result->stride, FilterOf(mode));
  } else {
    if (mode != 14 && mode != 16) mode = 16;
    // A 1-bit region is cropped first so that it starts on a byte.
    std::unique_ptr<ZImage> region = whole ? nullptr : Crop_C(roi);
    const ZImage& source = region ? *region : *this;
    img::ResizeOneBit(source.View(), result->data, result->width, result->height, result->stride, 128,
                      FilterOf(mode));
  }
  return result;
}

bool ZImage::Resize(ImageROI dst, ImageROI roi, unsigned mode) {
  // On failure both the Resize_C line and this line are logged.
  if (!TakeOver(Resize_C(dst, roi, mode))) {
    ImageLog("Resize( TRect dst, TRect ROI, UINT mode ) fehlgeschlagen");
    return false;
  }
  return true;
}
