/*
 * Implements Ink's drawing. RenderIcon clears a transparent premultiplied picture and, when a
 * shadow is wanted, first calls the shape with a dark ink 2.2 wider and shifted 1.2 pixels down.
 * It then calls the shape again in the requested colour.
 */
#include "assets/icon_ink.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

void Ink::Stroke(QPainter& painter, const QPainterPath& path, qreal width, qreal opacity) const {
  painter.setPen(QPen(Faded(opacity), width + extraWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

void Ink::Fill(QPainter& painter, const QPainterPath& path, qreal opacity) const {
  // A pen of extraWidth around the fill grows the shadow by half that width on each side.
  if (extraWidth > 0) {
    painter.setPen(QPen(Faded(opacity), extraWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(Faded(opacity));
  painter.drawPath(path);
}

QColor Ink::Faded(qreal opacity) const {
  QColor faded = colour;
  // The alpha is multiplied, not replaced: shadow alpha 110/255 at opacity 0.5 becomes about 0.22.
  faded.setAlphaF(colour.alphaF() * opacity);
  return faded;
}

QPainterPath PathThrough(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  return path;
}

QImage RenderIcon(const IconShape& shape, QSize size, const QColor& colour, bool withShadow) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (withShadow) {
    painter.save();
    painter.translate(0, 1.2);
    shape(painter, Ink{QColor(0, 0, 0, 110), 2.2});
    painter.restore();
  }
  shape(painter, Ink{colour, 0});
  painter.end();
  // The result is converted out of the premultiplied format before it is returned.
  return image.convertToFormat(QImage::Format_ARGB32);
}
