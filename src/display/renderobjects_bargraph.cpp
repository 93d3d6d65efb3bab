/*
 * Draws a BargarphLine as one horizontal line on the drawing target made for the device, with its
 * length scaled from Value against Maximum.
 */
#include "src/display/renderobjects_bargraph.h"

#include "src/display/display_base.h"
#include "src/display/directxbase.h"

BargarphLine::BargarphLine(ZXBase* base, int x, int y, int width, int lineWidth)
    : Base(base), Width(width), LineWidth(lineWidth), X(x), Y(y), Line(MakeDrawTarget(base)) {}

BargarphLine::~BargarphLine() = default;

void BargarphLine::Render() {
  if (!Visible || Maximum == 0 || Value == 0 || !Line) return;
  Points[0] = {static_cast<float>(X), static_cast<float>(Y)};
  const double length = static_cast<double>(Value) / Maximum * Width;
  Points[1] = {static_cast<float>(X + length), static_cast<float>(Y)};
  Line->SetLineWidth(static_cast<float>(LineWidth));
  Line->SetAntialias(Antialias);
  Line->DrawLine(Points, 2, DisplayBase::D_RGBA(Color, 255));
}
