#pragma once

#include <cstdint>

// Moving averages over a window of 2h + 1 points centred on each point; a
// window position before the start takes the first value and one past the end
// the last value. The cost per point does not depend on h. A negative h
// smooths nothing (the source is copied). Source and destination may be the
// same array.

// destination[i] = the window's sum / (2h + 1), truncated toward zero.
void SmoothBytes(const std::uint8_t* source, std::uint8_t* destination, int length, int halfWidth);
// destination[i] = the window's sum (added in double precision) / (2h + 1).
void SmoothFloats(const float* source, float* destination, int length, int halfWidth);
