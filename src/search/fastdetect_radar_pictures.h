#pragma once

#include <vector>

#include "platform/gfx/types.h"
#include "platform/ui/system_colors.h"

// The radar's five pictures, each drawn straight into the Argb pixels its
// texture is made of (square, top row first): no image round trips.
namespace radarpictures {

struct Picture {
  int size = 0;  // pixels across and down
  std::vector<platform::gfx::Argb> pixels;
};

// Edge length of the grid, beam and signal-ring pictures.
inline constexpr int kPicture = 1024;
inline constexpr int kMaskPicture = 2048;
inline constexpr int kPointPicture = 128;

// Circles, spokes and ticks on the background, opaque.
Picture Grid(TColor background);
// A green disc on the background whose opacity turns with a fan of 640
// greys from 0 about the circle.
Picture Beam(TColor background);
// Three red rings on the background; opaque wherever the picture's grey
// is above 32, else as opaque as it is grey.
Picture SignalRing(TColor background);
// Opaque `cover` but for a clear disc of radius 511 about the middle.
Picture Mask(TColor cover);
// A green disc of radius 20 about the middle, clear around it.
Picture Point();

}  // namespace radarpictures
