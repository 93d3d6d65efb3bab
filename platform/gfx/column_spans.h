#pragma once

#include <vector>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

// The rectangles (six corners each, in back-buffer pixels) that show
// column spans drawn with a line of `width` on a target of `scale`, the
// pixels each colour shows in the end (see Line::DrawColumnSpans). No two
// rectangles cover one pixel of the target, unless runs grown to a target
// row meet: then they come in the order they paint over one another.
// False when the spans or the width do not make any.
bool ColumnSpanRectangles(const ColumnSpan* spans, int count, float width, Vec2 scale, std::vector<Vertex2D>& quads);

}  // namespace platform::gfx
