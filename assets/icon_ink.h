#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <functional>
#include <initializer_list>

class QPainter;

// How an icon's shapes are drawn: the shape colour and how much wider than
// designed its lines come out. Icons are drawn twice, first as a soft dark
// shadow with wider lines, then in their own colour, so they stay readable on
// any skin.
struct Ink {
  QColor colour;
  qreal extraWidth = 0;

  // Draws the outline of `path` with lines `width` units wide.
  void Stroke(QPainter& painter, const QPainterPath& path, qreal width, qreal opacity = 1) const;
  // Fills `path`; the shadow grows it by the extra width.
  void Fill(QPainter& painter, const QPainterPath& path, qreal opacity = 1) const;
  QColor Faded(qreal opacity) const;
};

// The open path through `points` in order.
QPainterPath PathThrough(std::initializer_list<QPointF> points);

// Draws one icon in pixel units of its picture.
using IconShape = std::function<void(QPainter&, const Ink&)>;

// The icon drawn into a transparent ARGB picture of `size`, with its shadow
// when `withShadow` is set.
QImage RenderIcon(const IconShape& shape, QSize size, const QColor& colour, bool withShadow);
