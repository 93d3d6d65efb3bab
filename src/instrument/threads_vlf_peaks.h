#pragma once

#include <vector>

class DigitalBuffer;

// The VLF spectrum's peak search on the rows of its 500-point buffer:
// row 0 the sweep, row 1 the sweep smoothed over 21 points plus 1, row 2
// smoothed over 9 points, row 3 255 where row 2 stands above row 1, row 4
// 255 at the middle of every run of row 3, row 5 255 over the points of a
// confirmed transmitter.
namespace vlfpeaks {

inline constexpr int kSweepRow = 0;
inline constexpr int kWideSmoothRow = 1;
inline constexpr int kNarrowSmoothRow = 2;
inline constexpr int kAboveRow = 3;
inline constexpr int kRunMiddleRow = 4;
inline constexpr int kTransmitterRow = 5;
inline constexpr int kTestedRow = 6;
inline constexpr float kMark = 255.0f;

// The shown level of a sweep byte against the previous sweep's integer
// mean: (byte + 10 - mean) x 3, within 0 to 255.
float NormalisedLevel(int byte, int mean);

// The middle of every run of nonzero marks, ascending: (end + start) / 2
// with the end at the first zero after the run. A run still open at the
// last point ends there; one that opens at the last point has no middle.
std::vector<int> RunMiddles(const float* marks, int n);

// Writes rows 1 to 4 from row 0 (row 5 cleared) and returns the points of
// row 4's marks: the run middles of row 3.
std::vector<int> FindPeaks(DigitalBuffer& rows);

// Row 5 := 255 at the points point - 6 to point + 6 that lie in the buffer.
void MarkTransmitter(DigitalBuffer& rows, int point);

}  // namespace vlfpeaks
