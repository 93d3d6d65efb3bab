#pragma once

#include <cstdint>

// The platform's colour value: 0x00BBGGRR; negative values (0x800000nn)
// name system colours.
using TColor = std::int32_t;

// A system colour resolved to its 0x00BBGGRR value; other colours unchanged.
TColor ColorToRGB(TColor color);
