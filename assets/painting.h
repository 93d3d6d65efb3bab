#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// Small drawing helpers shared by the picture makers.

// The colour `t` of the way from `a` to `b` (0 gives a, 1 gives b).
QColor Mix(const QColor& a, const QColor& b, qreal t);

// `colour` with the given opacity.
QColor WithAlpha(const QColor& colour, qreal opacity);

// An opaque picture ready to be painted on.
QImage NewPicture(QSize size, const QColor& fill);

// Fills `area` with a gradient from `top` to `bottom` (or left to right).
void FillVertical(QPainter& painter, const QRectF& area, const QColor& top, const QColor& bottom);
void FillHorizontal(QPainter& painter, const QRectF& area, const QColor& left, const QColor& right);

// A raised rounded face: gradient, one-pixel border and a faint highlight
// along its top edge.
void PaintFace(QPainter& painter, const QRectF& face, qreal radius, const QColor& top, const QColor& bottom,
               const QColor& border);

// One-pixel line from `from` to `to` in `colour`, on pixel centres.
void HairLine(QPainter& painter, QPointF from, QPointF to, const QColor& colour);
