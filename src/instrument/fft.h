#pragma once

#include <cstdint>

// In-place complex FFT of 2^m points over separate real and imaginary
// arrays (radix-2 decimation in time after a bit-reversed reordering).
// Direction 1 is the forward transform (kernel e^(-i...)), scaled by 1/N;
// any other direction is the unscaled inverse. Always true.
bool FftComplexDouble(std::int16_t direction, int m, double* re, double* im);
bool FftComplexFloat(std::int16_t direction, int m, float* re, float* im);

// Replaces entries 0 .. n/2-1 of a real signal of n points by the magnitudes
// of its forward transform (which carry the 1/N scaling); the upper half
// keeps leftovers of the transform. n must be a power of two: any other
// length (and a missing array) leaves the array unchanged.
void MagnitudeSpectrumDouble(std::uint32_t n, double* values);
void MagnitudeSpectrumFloat(std::uint32_t n, float* values);

// Multiplies entry i of n by sin(pi * i / n).
void SineWindow(std::uint32_t n, double* values);
