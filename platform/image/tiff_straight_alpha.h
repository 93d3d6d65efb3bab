#pragma once

#include <tiffio.h>

namespace platform::image {

// The library's RGBA reading premultiplies straight (unassociated) alpha
// into the colours, which cannot be undone exactly. After
// TIFFRGBAImageBegin, this swaps its routines for RGB with straight alpha
// (8 or 16 bits, packed or planar) for ones that keep the stored colours.
void KeepStraightAlpha(TIFFRGBAImage& image);

}  // namespace platform::image
