#pragma once

// JPEG and TIFF files written with their libraries, for the reader tests.
#include <string>

#include "tests/platform/image/image_fixtures.h"

namespace testfixtures {

// Quality 100; grey takes the red channel.
Bytes MakeJpeg(const Picture& picture, bool grey);
// Written to `path`: 1-bit (red < 128 is black), 16-bit grey (red x 257)
// or 8-bit RGB.
void WriteTiff(const std::string& path, const Picture& picture, int kind);
enum TiffKind { kTiffBilevel = 1, kTiffGrey16 = 16, kTiffRgb = 24 };

}  // namespace testfixtures
