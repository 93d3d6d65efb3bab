#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/image/raster.h"

namespace platform::image {

// Every decoder takes the whole file in memory and returns the picture in
// the file's own depth (see each), or nothing with a reason in `error`.
// None of them trusts the file: sizes are checked before any access.
using FileView = std::span<const uint8_t>;

// Guessed from the leading bytes, never from the name.
FileType GuessFileType(FileView file);

// 1 bit -> 1-bit; 4, 8, 16 and 24 bit -> RGB; 32 bit -> RGBA.
std::optional<Raster> DecodeBmp(FileView file, std::string& error);
// Grey -> 8-bit grey; colour (and CMYK) -> RGB.
std::optional<Raster> DecodeJpeg(FileView file, std::string& error);
// 1-bit grey and palette -> 1-bit; 8-bit grey -> grey; 16-bit -> 16-bit
// grey, RGB or RGBA by colour type; every other kind -> RGB, or RGBA when
// the file carries transparency.
std::optional<Raster> DecodePng(FileView file, std::string& error);
// 1 plane of 1 bit -> 1-bit; 8-bit palette and 24-bit -> RGB.
std::optional<Raster> DecodePcx(FileView file, std::string& error);
// Bilevel -> 1-bit; 16-bit grey -> 16-bit grey; anything else -> RGBA.
std::optional<Raster> DecodeTiff(FileView file, std::string& error);
// First picture: RGBA when it has a transparent colour, else RGB.
std::optional<Raster> DecodeGif(FileView file, std::string& error);
// 8-bit grey -> grey; 32-bit -> RGBA; everything else -> RGB.
std::optional<Raster> DecodeTga(FileView file, std::string& error);
// Merged picture of a grey or RGB document: grey or RGB, 8 or 16 bits as
// the file (further channels are left out).
std::optional<Raster> DecodePsd(FileView file, std::string& error);
// Type 0 -> 1-bit.
std::optional<Raster> DecodeWbmp(FileView file, std::string& error);
// P1/P4 -> 1-bit; P2/P5 -> grey; P3/P6 -> RGB (16-bit maxima scaled to 8).
std::optional<Raster> DecodePnm(FileView file, std::string& error);

// By guessed type.
std::optional<Raster> Decode(FileView file, std::string& error);
// A file decoded and turned into 8-bit RGB, or RGBA when `rgba` (opaque
// where the file has no alpha).
std::optional<Raster> DecodeAs8Bit(FileView file, bool rgba, std::string& error);

}  // namespace platform::image
