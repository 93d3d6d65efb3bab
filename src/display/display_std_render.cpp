// Drawing of a StdDisplay with a NormalBuffer, and what every pass shares
// with the digital buffer's drawing: labels, extra curves, markers, centre
// cursor, symbols and the mark bar.
#include <algorithm>
#include <climits>
#include <cmath>

#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/services/log.h"

namespace {

constexpr TColor kMarkBarColor = 0x0080FF;

// Saturates instead of overflowing: 1e12 gives INT_MAX. NaN fails the first test and gives
// INT_MIN. Other values are truncated toward zero.
int TruncToInt(double value) {
  if (!(value > INT_MIN)) return INT_MIN;
  if (value >= INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

// A digital buffer takes precedence over the normal one. Without any buffer the common part and
// overlays are still drawn, with an empty header and no mark bar.
bool StdDisplay::Render() {
  return GuardFatal("StdDisplay::Render", [&] {
    if (DigBuffer) return RenderDigBuffer();
    if (!Visible) return true;
    if (!Device || !Line) return false;
    RenderCommon(22, 0, 400);
    int centreY = PlotBottom();
    if (Buffer) {
      RenderNormal(*Buffer, D_RGBA(CurveColor, 255), false, centreY);
      RenderOverlays(centreY, *Buffer, Buffer->MarkStart, Buffer->MarkStop, Buffer->ShowMark,
                     Style == 2 || Style == 3 || Style == 6);
    } else {
      RenderOverlays(centreY, BufferHeader{}, 0, 0, false, false);
    }
    return true;
  });
}

// The order is fixed: base picture, range bar, width 3, font, labels, extra curves, then the
// waterfall styles. Everything here lies under the display's own curve and overlays, which the
// callers draw afterwards.
void StdDisplay::RenderCommon(int fontHeight, int fontWidth, int fontWeight) {
  DisplayBase::Render();
  RenderRangeBar();
  Line->SetLineWidth(3.0f);
  Device->CreateFont("Verdana", fontHeight, fontWidth, fontWeight);
  CopyTextsToLabels();
  for (unsigned i = 0; i < kExtraBuffers; ++i)
    if (ExtraBuffers[i]) RenderExtraBuffer(i);
  if (Style == 4) RenderWater();
  if (Style == 5) RenderDigWater();
}

// A buffer is reduced when it has more points than the plot has pixels.
void StdDisplay::RenderNormal(const NormalBuffer& buffer, platform::gfx::Argb color, bool extra, int& centreY) {
  const LevelRow row{buffer.Values.get(), buffer.Count};
  const LevelScale scale{buffer.MaxLevel, buffer.MinLevel};
  CurvePainter painter = Painter();
  const bool reduced = static_cast<std::int64_t>(buffer.Count) > PlotWidth();
  // The display's own curve sets the width of its style; extra curves keep
  // the width in force.
  auto width = [&](float w) {
    if (!extra) Line->SetLineWidth(w);
  };
  // Bars of the display's own curve may be see-through.
  const auto barAlpha = static_cast<std::uint8_t>(BarAlphaOn && !extra ? std::clamp(BarAlpha, 0.0f, 255.0f) : 255.0f);
  // Keeps the colour's RGB bytes and puts the bar alpha in the top byte.
  const platform::gfx::Argb barColor = (color & 0x00FFFFFFu) | (platform::gfx::Argb{barAlpha} << 24);
  switch (Style) {
    case 0:
      if (reduced) {
        painter.ReducedLine(row, scale, color);
      } else {
        width(3.0f);
        painter.InterpolatedLine(row, scale, color);
      }
      break;
    case 1:
      width(reduced ? 1.0f : 3.0f);
      painter.WholeBars(row, scale, barColor);
      break;
    case 2:
      width(3.0f);
      painter.ExtendedLine(row, color);
      break;
    case 3:
      width(3.0f);
      painter.ExtendedBars(row, barColor, ClampCurves);
      break;
    case 6:
      // Min/max pairs are drawn for the display's own curve only.
      if (extra) break;
      width(3.0f);
      painter.MinMaxPairs(row, MinMaxPalette);
      break;
    default:
      break;
  }
  if (painter.CentreWritten()) centreY = painter.CentreY();
}

// Each extra curve is drawn in its own colour, and only in styles 0 to 3. Its centre column is
// thrown away so it cannot move the centre cursor.
bool StdDisplay::RenderExtraBuffer(unsigned i) {
  return GuardFatal("StdDisplay::RenderExtraBuffer", [&] {
    if (i >= kExtraBuffers || !ExtraBuffers[i] || !Line) return false;
    const NormalBuffer& extra = *ExtraBuffers[i];
    int unused = 0;
    if (Style <= 3) RenderNormal(extra, D_RGBA(static_cast<TColor>(extra.Color), 255), true, unused);
    return true;
  });
}

// Markers, centre cursor, symbols, then the mark bar, each over the one before.
void StdDisplay::RenderOverlays(int centreY, const BufferHeader& header, float markStart, float markStop,
                                bool showMark, bool indexWay) {
  Markers->RenderAll();
  RenderCenterMarker(centreY);
  Symbols->RenderAll();
  if (showMark) RenderMarkBar(header, markStart, markStop, indexWay);
}

// By index: the mark's X divided by X per point gives a point index. E.g. StartX 0, StopX 1000,
// Count 500 gives step 2, so markStart 100 is index 50. Only the end is clamped to the plot's
// right edge. Otherwise X is linear: w 800, StartX 100, StopX 200, mark 150 gives x0 + 400,
// unclamped.
void StdDisplay::RenderMarkBar(const BufferHeader& header, float markStart, float markStop, bool indexWay) {
  const int x0 = DisplayRect.left, w = PlotWidth();
  double x1, x2;
  if (indexWay) {
    // No points or an empty index window leaves the mark bar undrawn.
    if (header.Count == 0 || FirstIndex == LastIndex) return;
    const double step = (static_cast<double>(header.StopX) - header.StartX) / header.Count;
    if (step == 0) return;
    x1 = x0 + IndexToX(TruncToInt(markStart / step));
    x2 = std::min(x0 + IndexToX(TruncToInt(markStop / step)), static_cast<double>(x0 + w));
  } else {
    const double span = static_cast<double>(header.StopX) - header.StartX;
    if (span == 0) return;
    x1 = x0 + (markStart - header.StartX) * w / span;
    x2 = x0 + (markStop - header.StartX) * w / span;
  }
  const float y = static_cast<float>(PlotBottom() + 2);
  Line->SetLineWidth(3.0f);
  DrawSegment(static_cast<float>(x1), y, static_cast<float>(x2), y, D_RGBA(kMarkBarColor, 255));
}
