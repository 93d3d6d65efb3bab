/*
 * Draws captions and lines onto skin bitmaps and prepares pictures for that drawing. Before any
 * painting, grey, 1-bit and indexed bitmaps are converted to RGB888. Captions use a 16-pixel
 * Verdana font, and their colour comes from a 0x00BBGGRR value passed through ColorToRGB.
 * DarkenedCopy produces the darker face of an 8-bit picture.
 */
#include "src/skin/language_skin_drawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/image/drawing.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/system_colors.h"
#include "src/display/imagebase.h"

namespace {

constexpr int kCaptionCellHeight = 16;
constexpr double kDarkerBrightness = -0.2;
constexpr double kSameContrast = 0.0;

QFont CaptionFont() { return platform::FormFont("Verdana", kCaptionCellHeight); }

QColor CaptionColor(int bgrColor) { return platform::QColorFromBgr(ColorToRGB(bgrColor)); }

}  // namespace

QSize SkinCaptionSize(const QString& text) {
  const QFontMetrics metrics(CaptionFont());
  return {metrics.horizontalAdvance(text), metrics.height()};
}

void DrawSkinCaption(QImage& bitmap, const QString& text, QPoint topLeft, int bgrColor) {
  MakeColorBitmap(bitmap);
  QPainter painter(&bitmap);
  painter.setFont(CaptionFont());
  painter.setPen(CaptionColor(bgrColor));
  // drawText places text by its baseline, so the ascent is added to make topLeft the top of the
  // text.
  painter.drawText(topLeft + QPoint(0, QFontMetrics(painter.font()).ascent()), text);
}

void DrawSkinLine(QImage& bitmap, QPoint from, QPoint to, int bgrColor) {
  // Equal points would give a zero step, and without this return one pixel would be drawn.
  if (from == to) return;
  MakeColorBitmap(bitmap);
  QPainter painter(&bitmap);
  painter.setPen(QPen(CaptionColor(bgrColor), 1));
  // The end point itself is not drawn.
  const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
  painter.drawLine(from, to - step);
}

void MakeColorBitmap(QImage& bitmap) {
  switch (bitmap.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
      // The bitmap is replaced by an RGB888 copy, so later painting is done in full colour.
      bitmap = bitmap.convertToFormat(QImage::Format_RGB888);
      break;
    default:
      break;
  }
}

std::unique_ptr<QImage> SkinBitmapOf(ZImage& image) {
  std::unique_ptr<QImage> bitmap = image.CreateBitmap(ImageROI{});
  if (bitmap) MakeColorBitmap(*bitmap);
  return bitmap;
}

std::unique_ptr<ZImage> DarkenedCopy(const ZImage& picture) {
  std::unique_ptr<ZImage> copy = picture.Clone();
  // Only 8-bit images with at least one channel are darkened; other types are returned as a plain
  // clone.
  if (copy && copy->type == ZImageType::Bits8 && copy->depth >= 1) {
    platform::image::AdjustBrightnessContrast(copy->View(), copy->depth, kDarkerBrightness, kSameContrast);
  }
  return copy;
}
