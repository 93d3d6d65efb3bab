/*
 * Paints the two splash pictures from a SplashLayout. PaintSplash stacks the layers, each over the
 * ones before: a dark gradient with a radial glow behind the title, a grid, a spectrum trace, the
 * title, and a footer band. The trace's ripple comes from a std::mt19937 seeded from the layout,
 * so a given seed repeats the same ripple on each run with the same standard library. The opening
 * splash has four cyan peaks; the closing one has none and is amber.
 */
#include "assets/splash_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <random>
#include <vector>

#include "assets/painting.h"

namespace {

const QColor kNight(0x08, 0x10, 0x1C);
const QColor kDeep(0x13, 0x22, 0x34);
const QColor kCyan(0x4A, 0xC0, 0xF0);
const QColor kAmber(0xF0, 0xA8, 0x30);
const QColor kTitle(0xEE, 0xF3, 0xF8);
const QColor kSubtitle(0x8F, 0xA8, 0xC0);

struct Peak {
  qreal position;  // 0 to 1 across the trace
  qreal height;    // 0 to 1 of the trace's height
  qreal width;     // in points
};

void PaintBackdrop(QPainter& painter, QSize size, QPointF glowCentre) {
  FillVertical(painter, QRectF(QPointF(0, 0), size), kNight, kDeep);
  // The glow's radius is 0.55 of the picture's width, fading from alpha 120 to nothing.
  QRadialGradient glow(glowCentre, size.width() * 0.55);
  glow.setColorAt(0, QColor(0x2A, 0x4A, 0x6A, 120));
  glow.setColorAt(1, QColor(0x2A, 0x4A, 0x6A, 0));
  painter.fillRect(QRectF(QPointF(0, 0), size), glow);
}

void PaintGrid(QPainter& painter, const QRectF& area) {
  constexpr int kColumns = 10;
  constexpr int kRows = 4;
  painter.setPen(QPen(QColor(0x5A, 0x7A, 0x9A, 46), 1));
  // Inclusive bounds give 11 vertical and 5 horizontal lines, each rounded and moved half a pixel
  // onto pixel centres.
  for (int c = 0; c <= kColumns; ++c) {
    const qreal x = std::round(area.left() + area.width() * c / kColumns) + 0.5;
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
  for (int r = 0; r <= kRows; ++r) {
    const qreal y = std::round(area.top() + area.height() * r / kRows) + 0.5;
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  }
}

// A spectrum trace over `area`: a noise floor with the given peaks, drawn
// with a soft glow under a crisp line.
void PaintTrace(QPainter& painter, const QRectF& area, const std::vector<Peak>& peaks, qreal noise,
                const QColor& colour, unsigned seed) {
  constexpr int kPoints = 220;
  std::mt19937 random(seed);
  std::uniform_real_distribution<qreal> jitter(0, 1);
  QPainterPath trace;
  for (int i = 0; i <= kPoints; ++i) {
    // The level is the 0.08 floor, plus a uniform ripple of up to noise, plus every peak, capped
    // at 1 so the trace stays inside the area. At i = 101 of the opening splash, the peak at 0.46
    // (point 101.2) adds about 0.774 and its neighbour at 0.52 about 0.004.
    qreal level = 0.08 + noise * jitter(random);
    for (const Peak& peak : peaks) {
      const qreal d = (i - peak.position * kPoints) / peak.width;
      level += peak.height / (1 + d * d);
    }
    const QPointF point(area.left() + area.width() * i / kPoints, area.bottom() - area.height() * std::min(level, 1.0));
    if (i == 0) {
      trace.moveTo(point);
    } else {
      trace.lineTo(point);
    }
  }
  // Closing the trace down to the bottom corners gives the area under it for the fading fill.
  QPainterPath fill = trace;
  fill.lineTo(area.bottomRight());
  fill.lineTo(area.bottomLeft());
  fill.closeSubpath();
  QLinearGradient under(area.topLeft(), area.bottomLeft());
  under.setColorAt(0, WithAlpha(colour, 0.30));
  under.setColorAt(1, WithAlpha(colour, 0.02));
  painter.setPen(Qt::NoPen);
  painter.setBrush(under);
  painter.drawPath(fill);
  painter.setBrush(Qt::NoBrush);
  // A wide faint pass under the crisp one makes the glow.
  painter.setPen(QPen(WithAlpha(colour, 0.25), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(trace);
  painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(trace);
}

// "ORVEX IV" centred on `centre`, with a hairline and the frequency range
// under it.
void PaintTitle(QPainter& painter, QPointF centre, const QColor& accent) {
  QFont font("DejaVu Sans");
  font.setPixelSize(64);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  QPainterPath name;
  name.addText(0, 0, font, "ORVEX");
  QPainterPath number;
  // The two parts are 22 pixels apart; the union of both outlines is what gets centred.
  number.addText(name.boundingRect().right() + 22, 0, font, "IV");
  const QRectF bounds = name.boundingRect().united(number.boundingRect());
  const QPointF shift = centre - bounds.center();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 90));
  // A shadow copy 3 pixels lower, at alpha 90, is painted before the lit text.
  painter.drawPath(name.translated(shift + QPointF(0, 3)));
  painter.drawPath(number.translated(shift + QPointF(0, 3)));
  painter.setBrush(kTitle);
  painter.drawPath(name.translated(shift));
  painter.setBrush(accent);
  painter.drawPath(number.translated(shift));

  // Half the title's height below its centre, plus 16.5; the half pixel keeps the one-pixel line
  // on a pixel row. The gradient fades the line out at both ends of its 360-pixel run.
  const qreal lineY = centre.y() + bounds.height() / 2 + 16.5;
  QLinearGradient line(QPointF(centre.x() - 180, 0), QPointF(centre.x() + 180, 0));
  line.setColorAt(0, WithAlpha(accent, 0));
  line.setColorAt(0.5, accent);
  line.setColorAt(1, WithAlpha(accent, 0));
  painter.setPen(QPen(QBrush(line), 1));
  painter.drawLine(QPointF(centre.x() - 180, lineY), QPointF(centre.x() + 180, lineY));

  QFont small("DejaVu Sans");
  small.setPixelSize(17);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 5);
  painter.setFont(small);
  painter.setPen(kSubtitle);
  painter.drawText(QRectF(centre.x() - 200, lineY + 8, 400, 26), Qt::AlignCenter, QString::fromUtf8("0 – 15 GHz"));
}

// The calm band at the bottom of a splash.
void PaintFooter(QPainter& painter, QSize size, qreal height) {
  const QRectF band(0, size.height() - height, size.width(), height);
  FillVertical(painter, band, QColor(0x06, 0x0C, 0x16), QColor(0x04, 0x08, 0x10));
  HairLine(painter, band.topLeft(), band.topRight() - QPointF(1, 0), QColor(0x3A, 0x5A, 0x7A, 140));
}

struct SplashLayout {
  QSize size;
  qreal titleY;        // centre of the title
  qreal traceTop;      // the trace runs from here 150 pixels down
  std::vector<Peak> peaks;
  qreal noise;         // height of the noise floor's ripple
  QColor accent;
  unsigned seed;
};

QImage PaintSplash(const SplashLayout& layout) {
  constexpr qreal kMargin = 40;
  constexpr qreal kTraceHeight = 150;
  constexpr qreal kFooterHeight = 36;
  QImage image = NewPicture(layout.size, kNight);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal middle = layout.size.width() / 2.0;
  PaintBackdrop(painter, layout.size, QPointF(middle, layout.titleY + 15));
  // The full width less 40 on each side, 150 high from traceTop.
  const QRectF display(kMargin, layout.traceTop, layout.size.width() - 2 * kMargin, kTraceHeight);
  PaintGrid(painter, display);
  PaintTrace(painter, display, layout.peaks, layout.noise, layout.accent, layout.seed);
  PaintTitle(painter, QPointF(middle, layout.titleY), layout.accent);
  // Painted last, so the band lies over everything drawn before it.
  PaintFooter(painter, layout.size, kFooterHeight);
  return image;
}

}  // namespace

// A live spectrum at the start; a flat line, the signal gone, at the end.
QImage MakeSplashIn() {
  return PaintSplash({kSplashInSize, 92, 200, {{0.18, 0.35, 3}, {0.46, 0.78, 2.2}, {0.52, 0.3, 1.5}, {0.81, 0.5, 4}},
                      0.07, kCyan, 7});
}

// With no peaks, only the 0.08 floor and a ripple of up to 0.05 remain.
QImage MakeSplashOut() { return PaintSplash({kSplashOutSize, 160, 280, {}, 0.05, kAmber, 11}); }
