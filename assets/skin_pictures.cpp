/*
 * Draws one skin's opaque pictures from its palette: the main-button faces, the seven panels and
 * the frame-button face. Each picture starts from NewPicture filled with the base colour. The main
 * buttons and panels 5 and 6 begin with the same PaintActionBar, so the buttons blend into the bar
 * behind them. The frame button's flat backdrop is taken from the menu column's gradient, so it
 * matches panel 7.
 */
#include "assets/skin_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "assets/painting.h"

namespace {

// Equals kMainButtonSize and the height of panels 5 and 6, so the bar gradient is the same in all
// three.
constexpr int kBarHeight = 80;
const QColor kLogoColour(0xE8, 0xEF, 0xF5);

// Panel sizes in a 1024 x 768 window; the program stretches them.
constexpr QSize kPanelSizes[kPanelCount] = {{30, 768}, {834, 80}, {834, 120}, {994, 25},
                                            {834, 80}, {160, 80}, {160, 663}};

// Where the frame buttons sit in the menu column, for a matching backdrop.
constexpr qreal kFrameButtonDepth = 0.3;

// The top bar behind the main buttons and the version corner: the main
// buttons paint the same backdrop, so they merge with it.
void PaintActionBar(QPainter& painter, const SkinPalette& palette, int width) {
  FillVertical(painter, QRectF(0, 0, width, kBarHeight), Mix(palette.surface, palette.faceTop, 0.35), palette.base);
  // Rows 78 and 79: an accent line just above a bottom edge in the base colour.
  HairLine(painter, {0, kBarHeight - 2.0}, {width - 1.0, kBarHeight - 2.0}, WithAlpha(palette.accent, 0.55));
  HairLine(painter, {0, kBarHeight - 1.0}, {width - 1.0, kBarHeight - 1.0}, palette.base);
}

QColor MenuColumnTop(const SkinPalette& palette) { return palette.surface; }
// Shared by panel 7 and MakeFrameButton so that both follow the same gradient.
QColor MenuColumnBottom(const SkinPalette& palette) { return Mix(palette.surface, palette.base, 0.75); }

void PaintProductMark(QPainter& painter, const QRectF& area) {
  QFont font("DejaVu Sans");
  font.setPixelSize(25);
  font.setBold(true);
  QPainterPath name;
  name.addText(0, 0, font, "ORVEX");
  QPainterPath number;
  number.addText(name.boundingRect().right() + 7, 0, font, "IV");
  // The text is built as paths so it can be measured. The second part starts 7 pixels right of the
  // first, the union of both is centred in the area and raised 6 pixels, and the second part is
  // drawn at alpha 150.
  const QRectF bounds = name.boundingRect().united(number.boundingRect());
  const QPointF shift = area.center() - bounds.center() - QPointF(0, 6);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kLogoColour);
  painter.drawPath(name.translated(shift));
  painter.setBrush(QColor(0xE8, 0xEF, 0xF5, 150));
  painter.drawPath(number.translated(shift));
}

void PaintSignalMark(QPainter& painter, const QRectF& area, const QColor& colour) {
  QPainterPath trace;
  const int points = 40;
  for (int i = 0; i <= points; ++i) {
    const qreal x = area.left() + area.width() * i / points;
    const qreal d = (i - points * 0.62) / 2.2;
    // Height as a fraction of the area. It adds a 0.12 floor, a ripple of 0 to 0.08 from (i * 7) %
    // 5, which cycles 0, 2, 4, 1, 3, and a peak centred at i = 24.8. At i = 25 the peak adds about
    // 0.79, and the sum never exceeds 1.
    const qreal y = area.bottom() - area.height() * (0.12 + 0.08 * ((i * 7) % 5) / 4.0 + 0.8 / (1 + d * d));
    if (i == 0) {
      trace.moveTo(x, y);
    } else {
      trace.lineTo(x, y);
    }
  }
  painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(trace);
}

}  // namespace

QImage MakeMainButton(const SkinPalette& palette, bool active) {
  QImage image = NewPicture(QSize(kMainButtonSize, kMainButtonSize), palette.base);
  QPainter painter(&image);
  // Painted before antialiasing is switched on, as in panels 5 and 6, so the button's backdrop
  // matches the bar pixel for pixel.
  PaintActionBar(painter, palette, kMainButtonSize);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 3.5 inset puts the one-pixel border on pixel centres; an 80-pixel button gets a 73-pixel
  // face.
  const QRectF face(3.5, 3.5, kMainButtonSize - 7.0, kMainButtonSize - 7.0);
  if (active) {
    // A faint accent halo, 4 wide, is drawn first; the face then covers its inner half.
    painter.setPen(QPen(WithAlpha(palette.accent, 0.28), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(face, 9, 9);
    PaintFace(painter, face, 9, Mix(palette.faceTop, palette.accent, 0.38), Mix(palette.faceBottom, palette.accent, 0.12),
              palette.accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.accent);
    // The accent bar is 36 wide and starts at 22, so it is centred on the 80-pixel button.
    painter.drawRoundedRect(QRectF(22, 72.5, 36, 3), 1.5, 1.5);
  } else {
    PaintFace(painter, face, 9, palette.faceTop, palette.faceBottom, palette.edge);
  }
  return image;
}

QImage MakePanel(const SkinPalette& palette, int panel) {
  // Numbers outside 1 to 7 give a null image.
  if (panel < 1 || panel > kPanelCount) return {};
  const QSize size = kPanelSizes[panel - 1];
  const qreal w = size.width();
  const qreal h = size.height();
  QImage image = NewPicture(size, palette.base);
  QPainter painter(&image);
  switch (panel) {
    case 1:  // left edge
      FillHorizontal(painter, QRectF(0, 0, w, h), palette.base, palette.surface);
      HairLine(painter, {w - 1, 0}, {w - 1, h - 1}, palette.edge);
      break;
    case 2:  // title bar with the battery gauge
      FillVertical(painter, QRectF(0, 0, w, h), Mix(palette.surface, palette.base, 0.2), palette.base);
      HairLine(painter, {0, 0}, {w - 1, 0}, WithAlpha(Qt::white, 0.08));
      HairLine(painter, {0, h - 1}, {w - 1, h - 1}, palette.edge);
      break;
    case 3:  // control strip and background of the measuring screens
      FillVertical(painter, QRectF(0, 0, w, h), palette.surface, Mix(palette.surface, palette.base, 0.6));
      HairLine(painter, {0, 0}, {w - 1, 0}, WithAlpha(palette.accent, 0.4));
      break;
    case 4:  // status line
      FillVertical(painter, QRectF(0, 0, w, h), palette.base, Mix(palette.base, palette.surface, 0.5));
      HairLine(painter, {0, 0}, {w - 1, 0}, palette.edge);
      break;
    case 5:  // main-button bar
      PaintActionBar(painter, palette, size.width());
      break;
    case 6:  // version corner
      PaintActionBar(painter, palette, size.width());
      painter.setRenderHint(QPainter::Antialiasing);
      // The mark sits in the top 60 rows; the signal trace below it spans rows 46 to 68.
      PaintProductMark(painter, QRectF(0, 0, w, 60));
      PaintSignalMark(painter, QRectF(22, 46, w - 44, 22), WithAlpha(palette.accent, 0.85));
      break;
    case 7:  // menu column
      FillVertical(painter, QRectF(0, 0, w, h), MenuColumnTop(palette), MenuColumnBottom(palette));
      HairLine(painter, {0, 0}, {0, h - 1}, palette.edge);
      break;
  }
  return image;
}

QImage MakeFrameButton(const SkinPalette& palette) {
  const QColor backdrop = Mix(MenuColumnTop(palette), MenuColumnBottom(palette), kFrameButtonDepth);
  QImage image = NewPicture(kFrameButtonSize, backdrop);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintFace(painter, QRectF(1.5, 1.5, kFrameButtonSize.width() - 3.0, kFrameButtonSize.height() - 3.0), 6,
            palette.faceTop, palette.faceBottom, palette.edge);
  return image;
}
