#pragma once

// JPEG and TIFF files written with their libraries, for the reader tests.
#include <string>

#include "tests/platform/image/image_fixtures.h"

namespace testfixtures {

// Quality 100; grey takes the red channel.
Bytes MakeJpeg(const Picture& picture, bool grey);
// Four components (C, M, Y, K stored as Adobe writes them, inverted) from
// the red, green, blue and alpha channels.
Bytes MakeCmykJpeg(const Picture& picture);
// Written to `path`: 1-bit (red < 128 is black), 16-bit grey (red x 257),
// 8-bit RGB, or 8-bit RGB with straight (unassociated) alpha; uncompressed
// or LZW, one row per strip.
enum TiffKind { kTiffBilevel = 1, kTiffGrey16 = 16, kTiffRgb = 24, kTiffRgbStraightAlpha = 32 };
void WriteTiff(const std::string& path, const Picture& picture, int kind, bool lzw = false);

// A PNG chunk: length, type, data and CRC.
Bytes PngChunk(const char type[4], const Bytes& data);

}  // namespace testfixtures
