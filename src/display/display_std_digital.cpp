// Drawing of a StdDisplay with a DigitalBuffer: the display's own row or
// its curve commands, each in one of the curve styles.
#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/services/log.h"

namespace {

// Values of Style and of each command's Style. 4 and 5 have no entry here: RenderCommon draws
// those two as the waterfalls, and RenderDigStyle passes over them.
enum CurveStyle : std::uint8_t {
  kLine = 0,
  kBar = 1,
  kLineExt = 2,
  kBarExt = 3,
  kMinMax = 6,
  kFinger = 7,
  kMobil = 8,
  kDiff = 9,
  kMaxHold = 10,
};

// Width of the display's own row in each style.
int OwnRowWidth(std::uint8_t style) { return style <= kLineExt ? 3 : 1; }

// Tells RenderOverlays to place the mark bar by point index rather than by X value. Beside the
// three styles that the normal buffer's Render uses, it also counts the two difference styles.
bool DrawsByIndex(std::uint8_t style) {
  return style == kLineExt || style == kBarExt || style == kMinMax || style == kDiff || style == kMaxHold;
}

}  // namespace

// Gives an empty row when there is no buffer or the row lies outside 0 to kDigitalChannels - 1, so
// -1 and kDigitalChannels both give {}. Every row shares the buffer's one Count.
LevelRow StdDisplay::DigRow(int row) const {
  if (!DigBuffer || row < 0 || row >= kDigitalChannels) return {};
  return {DigBuffer->Rows[static_cast<size_t>(row)], DigBuffer->Count};
}

// Render hands over to this whenever DigBuffer is set. A hidden display counts as drawn and
// returns true; a missing device or line returns false. The common part is drawn with a smaller
// font than the normal buffer's pass.
bool StdDisplay::RenderDigBuffer() {
  return GuardFatal("StdDisplay::RenderDigBuffer", [&] {
    if (!Visible) return true;
    if (!Device || !Line) return false;
    RenderCommon(12, -18, 0);
    if (!DigBuffer) return true;
    // Starts at the plot bottom. A style moves it only when its painter wrote a centre column, so
    // with several commands the last one that did decides where the centre cursor goes.
    int centreRow = PlotBottom();
    // Without commands the display's own style, row and colour are drawn. With commands each one
    // is drawn in its own style, row, width and colour, and the display's own row is left out.
    if (Commands->Count() == 0) {
      // The finger style pairs two rows, FingerRowA and FingerRowB; every other style uses Row
      // alone.
      const int row = Style == kFinger ? FingerRowA : static_cast<int>(Row);
      RenderDigStyle(Style, row, FingerRowB, OwnRowWidth(Style), centreRow);
    } else {
      for (int i = 0; i < Commands->Count(); ++i) {
        const GraphCommandItem* command = Commands->GetItem(i);
        if (!command) continue;
        // Each command overwrites CurveColor, so after the loop it holds the last command's
        // colour.
        CurveColor = command->Color;
        // A finger command draws the pair SecondRow and ThirdRow; its Row is not used.
        const int row = command->Style == kFinger ? command->SecondRow : command->Row;
        RenderDigStyle(command->Style, row, command->ThirdRow, command->Width, centreRow);
      }
    }
    // The mark bar follows the display's own Style even when the commands drew other styles.
    RenderOverlays(centreRow, *DigBuffer, DigBuffer->MarkStart, DigBuffer->MarkStop, DigBuffer->ShowMark,
                   DrawsByIndex(Style));
    return true;
  });
}

// Finger takes its second row and its width in a different order from the others; the row argument
// of the MinMax and difference styles is ignored by their drawers.
void StdDisplay::RenderDigStyle(std::uint8_t style, int row, int rowB, int width, int& centreRow) {
  switch (style) {
    case kLine: RenderDigBufBmLine(row, width, centreRow); break;
    case kBar: RenderDigBufBmBar(row, width, centreRow); break;
    case kLineExt: RenderDigBufBmLineExt(row, width, centreRow); break;
    case kBarExt: RenderDigBufBmBarExt(row, width, centreRow); break;
    case kMinMax: RenderDigBufBmMinMax(row, width, centreRow); break;
    case kFinger: RenderDigBufBmFinger(row, rowB, centreRow, width); break;
    case kMobil: RenderDigBufBmMobil(row, width, centreRow); break;
    case kDiff: RenderDigBufBmDiff(row, width, centreRow); break;
    case kMaxHold: RenderDigBufBmMaxHold(row, width, centreRow); break;
    default: break;  // the waterfalls are drawn before the rows
  }
}

// Each style: nothing without a digital buffer; the centre row only where
// the curve has a centre column.
template <typename Draw>
void StdDisplay::DigStyle(const char* where, int& centreRow, Draw draw) {
  // Each style runs under GuardFatal labelled with its own method name. A style without a buffer
  // or line draws nothing and leaves centreRow as it was.
  GuardFatal(where, [&] {
    if (!DigBuffer || !Line) return;
    CurvePainter painter = Painter();
    draw(painter);
    if (painter.CentreWritten()) centreRow = painter.CentreY();
  });
}

// With more points than plot pixels, e.g. 2000 on an 800-pixel plot, the reduced line is drawn at
// whatever width is in force. Only when every point fits does the requested width apply.
void StdDisplay::RenderDigBufBmLine(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmLine", centreRow, [&](CurvePainter& painter) {
    const LevelScale scale{DigBuffer->MaxLevel, DigBuffer->MinLevel};
    if (static_cast<std::int64_t>(DigBuffer->Count) > PlotWidth()) {
      painter.ReducedLine(DigRow(row), scale, D_RGBA(CurveColor, 255));
    } else {
      Line->SetLineWidth(static_cast<float>(width));
      painter.InterpolatedLine(DigRow(row), scale, D_RGBA(CurveColor, 255));
    }
  });
}

// The width is set only when the points fit the plot; reduced bars keep the width in force.
void StdDisplay::RenderDigBufBmBar(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmBar", centreRow, [&](CurvePainter& painter) {
    if (static_cast<std::int64_t>(DigBuffer->Count) <= PlotWidth()) Line->SetLineWidth(static_cast<float>(width));
    painter.WholeBars(DigRow(row), LevelScale{DigBuffer->MaxLevel, DigBuffer->MinLevel}, D_RGBA(CurveColor, 255));
  });
}

// Extended line and bars take no level scale; they always set the requested width.
void StdDisplay::RenderDigBufBmLineExt(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmLineExt", centreRow, [&](CurvePainter& painter) {
    Line->SetLineWidth(static_cast<float>(width));
    painter.ExtendedLine(DigRow(row), D_RGBA(CurveColor, 255));
  });
}

void StdDisplay::RenderDigBufBmBarExt(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmBarExt", centreRow, [&](CurvePainter& painter) {
    Line->SetLineWidth(static_cast<float>(width));
    painter.ExtendedBars(DigRow(row), D_RGBA(CurveColor, 255), false);
  });
}

// Always draws rows 2 and 3 as minimum and maximum, whatever row was asked for, and leaves the
// line width unchanged.
void StdDisplay::RenderDigBufBmMinMax(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmMinMax", centreRow, [&](CurvePainter& painter) { painter.MinMaxRows(DigRow(2), DigRow(3), MinMaxPalette); });
}

void StdDisplay::RenderDigBufBmFinger(int rowA, int rowB, int& centreRow, int width) {
  DigStyle("StdDisplay::RenderDigBufBmFinger", centreRow, [&](CurvePainter& painter) {
    Line->SetLineWidth(static_cast<float>(width));
    painter.FingerBars(DigRow(rowA), DigRow(rowB));
  });
}

void StdDisplay::RenderDigBufBmMobil(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmMobil", centreRow, [&](CurvePainter& painter) { Line->SetLineWidth(static_cast<float>(width)); });
}

// Rows 0 and 1 shifted by DiffOffset; the max-hold style differs only in the painter's last flag.
void StdDisplay::RenderDigBufBmDiff(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmDiff", centreRow, [&](CurvePainter& painter) {
    Line->SetLineWidth(static_cast<float>(width));
    painter.DiffBars(DigRow(0), DigRow(1), DiffOffset, false);
  });
}

void StdDisplay::RenderDigBufBmMaxHold(int row, int width, int& centreRow) {
  DigStyle("StdDisplay::RenderDigBufBmMaxHold", centreRow, [&](CurvePainter& painter) {
    Line->SetLineWidth(static_cast<float>(width));
    painter.DiffBars(DigRow(0), DigRow(1), DiffOffset, true);
  });
}
