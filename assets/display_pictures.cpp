/*
 * Draws the seven display symbols and the marker cursor as white vector shapes. MakeDisplaySymbol
 * takes a shape function from a table by its 1-based number and passes it to RenderIcon with no
 * shadow. Every shape works in the 100 x 128 picture's own pixels. The right-hand and downward
 * variants reuse the left or upward drawing through a mirror about x = 50, applied to the path in
 * WindowArrows and Down, or to the painter in PeakDown.
 */
#include "assets/display_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <array>

#include "assets/icon_ink.h"

namespace {

// Base stroke width; the other shapes scale it, by 0.8 for the centre ring and peak and by 1.1 for
// the chevrons.
constexpr qreal kLine = 9;
// Vertical middle of the 128-high symbol picture.
constexpr qreal kMidY = 64;

// Two bars of the frequency window and arrows beside them; `inward` points
// the arrows at the bars (narrowing), otherwise away from them (widening).
void WindowArrows(QPainter& p, const Ink& ink, bool inward) {
  ink.Stroke(p, PathThrough({{38, 34}, {38, 94}}), kLine);
  ink.Stroke(p, PathThrough({{62, 34}, {62, 94}}), kLine);
  const qreal tip = inward ? 26 : 6;
  const qreal tail = inward ? 6 : 26;
  const qreal head = inward ? -10 : 10;
  // The second transform maps x to 100 − x, so the left arrow is repeated on the right. For
  // narrow, the tail is at 6, the tip at 26 and the barbs at 16, so the arrow points right at the
  // bar at 38; mirrored, its tip is at 74 and points left at the bar at 62.
  for (const QTransform& side : {QTransform(), QTransform(-1, 0, 0, 1, 100, 0)}) {
    ink.Stroke(p, side.map(PathThrough({{tail, kMidY}, {tip, kMidY}})), kLine);
    ink.Stroke(p, side.map(PathThrough({{tip + head, kMidY - 11}, {tip, kMidY}, {tip + head, kMidY + 11}})), kLine);
  }
}

void Narrow(QPainter& p, const Ink& ink) { WindowArrows(p, ink, true); }
void Wide(QPainter& p, const Ink& ink) { WindowArrows(p, ink, false); }

void Centre(QPainter& p, const Ink& ink) {
  QPainterPath ring;
  ring.addEllipse(QPointF(50, kMidY), 26, 26);
  ink.Stroke(p, ring, kLine * 0.8);
  for (const auto& [from, to] : std::array<std::pair<QPointF, QPointF>, 4>{
           {{{50, 22}, {50, 46}}, {{50, 82}, {50, 106}}, {{8, kMidY}, {32, kMidY}}, {{68, kMidY}, {92, kMidY}}}}) {
    ink.Stroke(p, PathThrough({from, to}), kLine * 0.8);
  }
  QPainterPath dot;
  dot.addEllipse(QPointF(50, kMidY), 6, 6);
  ink.Fill(p, dot);
}

// A double chevron pointing right (up in frequency); mirrored for down.
QPainterPath Chevrons() {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>{{22, 38}, {46, kMidY}, {22, 90}}));
  path.addPolygon(QPolygonF(QList<QPointF>{{50, 38}, {74, kMidY}, {50, 90}}));
  return path;
}

const QTransform kMirror(-1, 0, 0, 1, 100, 0);

void Up(QPainter& p, const Ink& ink) { ink.Stroke(p, Chevrons(), kLine * 1.1); }
void Down(QPainter& p, const Ink& ink) { ink.Stroke(p, kMirror.map(Chevrons()), kLine * 1.1); }

// A peak on the noise floor with an arrow towards it from the left.
void PeakFromLeft(QPainter& p, const Ink& ink) {
  ink.Stroke(p, PathThrough({{6, 100}, {40, 100}, {52, 96}, {62, 34}, {72, 96}, {80, 100}, {94, 100}}), kLine * 0.8);
  ink.Stroke(p, PathThrough({{6, 62}, {40, 62}}), kLine * 0.8);
  ink.Stroke(p, PathThrough({{30, 52}, {41, 62}, {30, 72}}), kLine * 0.8);
}

void PeakUp(QPainter& p, const Ink& ink) { PeakFromLeft(p, ink); }
void PeakDown(QPainter& p, const Ink& ink) {
  p.save();
  // The painter is mirrored, not a path, because PeakFromLeft draws three paths; save and restore
  // keep the mirror from reaching later drawing.
  p.setTransform(kMirror, true);
  PeakFromLeft(p, ink);
  p.restore();
}

void Cursor(QPainter& p, const Ink& ink) {
  // The triangle's lower point (16, 16) is the centre of the 32 x 32 cursor, with a thin faint
  // stem below it.
  ink.Fill(p, PathThrough({{6, 2}, {26, 2}, {16, 16}}));
  ink.Stroke(p, PathThrough({{16, 18}, {16, 30}}), 2, 0.75);
}

}  // namespace

QImage MakeDisplaySymbol(int symbol) {
  static const std::array<void (*)(QPainter&, const Ink&), kDisplaySymbolCount> kShapes{
      Narrow, Wide, Centre, Up, Down, PeakUp, PeakDown};
  // Numbers outside 1 to 7 give a null image. The table entries follow the header's numbering,
  // shifted down by one.
  if (symbol < 1 || symbol > kDisplaySymbolCount) return {};
  return RenderIcon(kShapes[symbol - 1], kDisplaySymbolSize, Qt::white, false);
}

QImage MakeCursor() { return RenderIcon(Cursor, kCursorSize, Qt::white, false); }
