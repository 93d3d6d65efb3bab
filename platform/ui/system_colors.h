#pragma once

#include <cstdint>

namespace platform {

// The form world's colour value: 0x00BBGGRR; negative values (0x800000nn)
// name system colours, resolved through the one table here.
using TColor = std::int32_t;

// A system colour resolved to its 0x00BBGGRR value; other colours unchanged.
TColor ColorToRGB(TColor color);

}  // namespace platform

// The form world spells these without a namespace.
using platform::ColorToRGB;
using platform::TColor;
