/*
 * Draws the thirteen skin symbols as vector shapes in a 48-unit square. Each shape function draws
 * only through Ink's Stroke and Fill. That lets RenderIcon call it twice: once with the widened
 * dark shadow ink, once in the light symbol colour. MakeSkinSymbol picks the function from a
 * 0-based table.
 */
#include "assets/skin_symbols.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QtMath>

#include <array>

#include "assets/icon_ink.h"

namespace {

const QColor kSymbolColour(0xE8, 0xEF, 0xF5);

QPainterPath Circle(QPointF centre, qreal radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

void Analyzer(QPainter& p, const Ink& ink) {
  ink.Stroke(p, PathThrough({{7, 7}, {7, 41}, {42, 41}}), 2.5);
  ink.Stroke(p, PathThrough({{10, 36}, {14, 34}, {17, 35}, {20, 31}, {23, 12}, {26, 31}, {29, 33},
                          {32, 26}, {35, 33}, {39, 35}, {42, 34}}),
             2.5);
}

void Auto(QPainter& p, const Ink& ink) {
  const QPointF centre(24, 24);
  ink.Stroke(p, Circle(centre, 18), 2.5);
  ink.Stroke(p, Circle(centre, 10), 1.8, 0.55);
  QPainterPath wedge;
  wedge.moveTo(centre);
  // The 36 x 36 box is the outer ring, so the wedge reaches it. The wedge runs counter-clockwise
  // from 20° to 85°, with Qt angles counted from three o'clock.
  wedge.arcTo(QRectF(6, 6, 36, 36), 20, 65);
  wedge.closeSubpath();
  ink.Fill(p, wedge, 0.45);
  const qreal angle = qDegreesToRadians(20.0);
  // The needle follows the wedge's 20° edge. y is subtracted because it grows downward, so the
  // needle ends near (40.9, 17.8).
  ink.Stroke(p, PathThrough({centre, {24 + 18 * qCos(angle), 24 - 18 * qSin(angle)}}), 2.5);
  ink.Fill(p, Circle({31, 14}, 2.6));
  ink.Fill(p, Circle({15, 32}, 2.2), 0.8);
}

void Locate(QPainter& p, const Ink& ink) {
  const QPointF centre(24, 24);
  ink.Stroke(p, Circle(centre, 13), 2.6);
  // The ticks run from 3 to 15 and from 33 to 45, crossing the ring where it lies at 11 and 37.
  for (const auto& [from, to] : std::array<std::pair<QPointF, QPointF>, 4>{
           {{{24, 3}, {24, 15}}, {{24, 33}, {24, 45}}, {{3, 24}, {15, 24}}, {{33, 24}, {45, 24}}}}) {
    ink.Stroke(p, PathThrough({from, to}), 2.6);
  }
  ink.Fill(p, Circle(centre, 3.2));
}

void Vlf(QPainter& p, const Ink& ink) {
  ink.Stroke(p, Circle({24, 19}, 14), 2.6);
  QPainterPath wave;
  wave.moveTo(14, 19);
  wave.cubicTo(17, 11, 21, 11, 24, 19);
  wave.cubicTo(27, 27, 31, 27, 34, 19);
  ink.Stroke(p, wave, 2.2);
  ink.Stroke(p, PathThrough({{24, 33}, {24, 42}}), 2.6);
  ink.Stroke(p, PathThrough({{15, 43}, {33, 43}}), 2.6);
}

void Video(QPainter& p, const Ink& ink) {
  QPainterPath body;
  body.addRoundedRect(QRectF(5, 14, 27, 21), 4, 4);
  ink.Stroke(p, body, 2.6);
  ink.Fill(p, PathThrough({{34, 21}, {44, 15}, {44, 34}, {34, 28}}));
  ink.Fill(p, Circle({12, 20}, 2.2), 0.8);
}

void Fingerprint(QPainter& p, const Ink& ink) {
  // Nested ridges, open at different places like the whorl of a finger tip.
  const QPointF centre(24, 25);
  constexpr int kRidges = 5;
  // Each ridge is 4.1 wider and 18 % taller than it is wide. It starts 17° further round and spans
  // 14° less, so the gaps fall in different places. Ridge 0 spans 300° from −62°; ridge 4 spans
  // 244° from 6°.
  for (int ridge = 0; ridge < kRidges; ++ridge) {
    const qreal rx = 3.5 + 4.1 * ridge;
    const qreal ry = rx * 1.18;
    const QRectF box(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    const qreal start = -62 + 17 * ridge;
    const qreal span = 300 - 14 * ridge;
    QPainterPath arc;
    // Moving to the arc's start first keeps arcTo from joining the arc to the path's previous
    // point with a straight line.
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, span);
    ink.Stroke(p, arc, 2.3);
  }
}

void Project(QPainter& p, const Ink& ink) {
  QPainterPath folder;
  folder.moveTo(5, 13);
  folder.lineTo(18, 13);
  folder.lineTo(22, 17);
  folder.lineTo(43, 17);
  folder.lineTo(43, 39);
  folder.lineTo(5, 39);
  folder.closeSubpath();
  ink.Stroke(p, folder, 2.6);
  ink.Fill(p, PathThrough({{5, 23}, {43, 23}, {43, 39}, {5, 39}}), 0.5);
}

void Settings(QPainter& p, const Ink& ink) {
  constexpr int kTeeth = 8;
  constexpr qreal kOuter = 19;
  constexpr qreal kInner = 14.5;
  QPolygonF gear;
  for (int tooth = 0; tooth < kTeeth; ++tooth) {
    const qreal step = 2 * M_PI / kTeeth;
    const qreal a = tooth * step;
    // Each tooth adds four points at rising angles. The inner corners sit at ±0.34 × 1.1 of the
    // 45° step, about ±16.8°, and the tips at about ±9.9°. The polygon therefore winds once round
    // the wheel.
    for (const auto& [offset, radius] : std::array<std::pair<qreal, qreal>, 4>{
             {{-0.34, kInner}, {-0.2, kOuter}, {0.2, kOuter}, {0.34, kInner}}}) {
      gear << QPointF(24 + radius * qCos(a + offset * step * 1.1), 24 + radius * qSin(a + offset * step * 1.1));
    }
  }
  QPainterPath path;
  path.addPolygon(gear);
  path.closeSubpath();
  path.addEllipse(QPointF(24, 24), 6.5, 6.5);
  // Odd-even filling turns the inner circle into a hole.
  path.setFillRule(Qt::OddEvenFill);
  ink.Fill(p, path);
}

void Help(QPainter& p, const Ink& ink) {
  ink.Stroke(p, Circle({24, 24}, 18), 2.6);
  QFont font("DejaVu Sans");
  font.setPixelSize(25);
  font.setBold(true);
  QPainterPath mark;
  mark.addText(0, 0, font, "?");
  const QRectF bounds = mark.boundingRect();
  // The glyph is centred by its outline's bounding box, not by font metrics, so it sits in the
  // middle of the ring.
  mark.translate(24 - bounds.center().x(), 24 - bounds.center().y());
  ink.Fill(p, mark);
}

void Play(QPainter& p, const Ink& ink) {
  ink.Stroke(p, Circle({24, 24}, 18), 2.6);
  ink.Fill(p, PathThrough({{19, 14}, {34, 24}, {19, 34}}));
}

void Stop(QPainter& p, const Ink& ink) {
  ink.Stroke(p, Circle({24, 24}, 18), 2.6);
  QPainterPath square;
  square.addRoundedRect(QRectF(16, 16, 16, 16), 2, 2);
  ink.Fill(p, square);
}

QPainterPath UpArrow() {
  return PathThrough({{24, 9}, {38, 25}, {29, 25}, {29, 38}, {19, 38}, {19, 25}, {10, 25}});
}

void Up(QPainter& p, const Ink& ink) { ink.Fill(p, UpArrow()); }

// Maps y to 48 − y, turning the up arrow over: its tip (24, 9) goes to (24, 39).
void Down(QPainter& p, const Ink& ink) { ink.Fill(p, QTransform(1, 0, 0, -1, 0, 48).map(UpArrow())); }

}  // namespace

QImage MakeSkinSymbol(int symbol) {
  static const std::array<void (*)(QPainter&, const Ink&), kSkinSymbolCount> kShapes{
      Analyzer, Auto, Locate, Vlf, Video, Fingerprint, Project, Settings, Help, Play, Stop, Up, Down};
  // Numbers outside 0 to 12 give a null image.
  if (symbol < 0 || symbol >= kSkinSymbolCount) return {};
  return RenderIcon(kShapes[symbol], QSize(kSkinSymbolSize, kSkinSymbolSize), kSymbolColour, true);
}
