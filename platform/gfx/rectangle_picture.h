#pragma once

#include <array>
#include <vector>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

// A picture in the pixels of the target, placed on them one to one.
struct RectanglePicture {
  int left = 0, top = 0;  // target pixels
  int width = 0, height = 0;
  std::vector<Argb> pixels;  // width x height, top row first; clear where no rectangle lies
};

// Rectangles of one colour each (six corners, in back-buffer pixels, as
// ColumnSpanRectangles gives them) painted in their order into a picture
// of the target's pixels at `scale`: each pixel takes the colour of the
// rectangle that covers its centre as the rasteriser decides it. Drawn one
// to one over what lies below, the picture shows what the rectangles show:
// false when it could not, where a see-through colour lies over another
// (the rectangles would blend twice), or when no pixel is covered.
bool PaintRectangles(const std::vector<Vertex2D>& quads, Vec2 scale, RectanglePicture& picture);

// The quad (in back-buffer pixels) that shows the picture on the target's
// pixels one to one, sampled at the nearest texel.
std::array<Vertex2D, 6> OneToOneQuad(const RectanglePicture& picture, Vec2 scale);

// Whether one picture of the rectangles draws faster than they do at
// `scale`: the picture fills every pixel of the box they lie in, and each
// rectangle costs the renderer about as much to set up as a hundred-odd
// pixels to fill. Many thin rectangles (bars across a display) gain; a few
// wide ones, or rectangles scattered over a wide box, do not.
bool PictureDrawsFaster(const std::vector<Vertex2D>& quads, Vec2 scale);

}  // namespace platform::gfx
