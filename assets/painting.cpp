/*
 * Implements the colour and drawing helpers shared by the skin and splash makers. None of them
 * keep state. PaintFace and HairLine leave the painter's pen, and PaintFace also its brush, set to
 * what they last used.
 */
#include "assets/painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QColor Mix(const QColor& a, const QColor& b, qreal t) {
  // Each channel, alpha included, is interpolated and rounded half up. Red from 0 to 255 at t =
  // 0.35 gives 89.25 + 0.5, which truncates to 89.
  const auto blend = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()),
                blend(a.alpha(), b.alpha()));
}

QColor WithAlpha(const QColor& colour, qreal opacity) {
  QColor result = colour;
  // Sets the alpha outright, unlike Ink::Faded, which multiplies it.
  result.setAlphaF(opacity);
  return result;
}

QImage NewPicture(QSize size, const QColor& fill) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

void FillVertical(QPainter& painter, const QRectF& area, const QColor& top, const QColor& bottom) {
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(area, gradient);
}

void FillHorizontal(QPainter& painter, const QRectF& area, const QColor& left, const QColor& right) {
  QLinearGradient gradient(area.topLeft(), area.topRight());
  gradient.setColorAt(0, left);
  gradient.setColorAt(1, right);
  painter.fillRect(area, gradient);
}

void PaintFace(QPainter& painter, const QRectF& face, qreal radius, const QColor& top, const QColor& bottom,
               const QColor& border) {
  QPainterPath outline;
  outline.addRoundedRect(face, radius, radius);
  QLinearGradient gradient(face.topLeft(), face.bottomLeft());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.setPen(QPen(border, 1));
  painter.setBrush(gradient);
  painter.drawPath(outline);

  painter.setPen(QPen(QColor(255, 255, 255, 34), 1));
  // Inset by the radius so the highlight stays on the straight part of the top edge.
  painter.drawLine(QPointF(face.left() + radius, face.top() + 1.5), QPointF(face.right() - radius, face.top() + 1.5));
}

void HairLine(QPainter& painter, QPointF from, QPointF to, const QColor& colour) {
  painter.setPen(QPen(colour, 1));
  // The half-pixel shift puts a one-pixel line on pixel centres, so it fills one row or column
  // instead of blurring over two.
  painter.drawLine(from + QPointF(0.5, 0.5), to + QPointF(0.5, 0.5));
}
