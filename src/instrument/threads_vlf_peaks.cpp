/*
 * Turns the VLF sweep row into peak rows. Levels are normalised against a mean, and the sweep is
 * smoothed twice. Points where the narrow smoothing stands above the lifted wide one are marked,
 * and the middle of each marked run becomes a peak. FindPeaks clears rows 4 and 5 before writing
 * the new middles; MarkTransmitter later adds row 5 marks around a confirmed peak.
 */
#include "src/instrument/threads_vlf_peaks.h"

#include <algorithm>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/systemmath_smoothing.h"

namespace vlfpeaks {

namespace {
constexpr int kByteOffset = 10;
constexpr int kLevelFactor = 3;
constexpr int kWideHalfWidth = 10;
constexpr int kNarrowHalfWidth = 4;
constexpr float kWideLift = 1.0f;
constexpr int kTransmitterHalfWidth = 6;
}  // namespace

float NormalisedLevel(int byte, int mean) {
  // Example: byte 90 with mean 80 gives (90 + 10 − 80) × 3 = 60; byte 60 gives −30, which is
  // clamped to 0.
  return static_cast<float>(std::clamp((byte + kByteOffset - mean) * kLevelFactor, 0, 255));
}

std::vector<int> RunMiddles(const float* marks, int n) {
  std::vector<int> middles;
  bool inRun = false;
  int start = 0;
  for (int k = 0; k < n; ++k) {
    if (inRun && marks[k] == 0.0f) {
      inRun = false;
      // A run over points 5 to 9 that closes at the zero at point 10 gets the middle (10 + 5) / 2
      // = 7.
      middles.push_back((k + start) / 2);
    } else if (!inRun && marks[k] != 0.0f) {
      inRun = true;
      start = k;
    }
  }
  // A run still open at the last point ends there, unless it began there.
  if (inRun && start < n - 1) middles.push_back((n - 1 + start) / 2);
  return middles;
}

std::vector<int> FindPeaks(DigitalBuffer& rows) {
  const int n = static_cast<int>(rows.Count);
  float* sweep = rows.Rows[kSweepRow];
  float* wide = rows.Rows[kWideSmoothRow];
  float* narrow = rows.Rows[kNarrowSmoothRow];
  float* above = rows.Rows[kAboveRow];
  float* middles = rows.Rows[kRunMiddleRow];
  SmoothFloats(sweep, wide, n, kWideHalfWidth);
  SmoothFloats(sweep, narrow, n, kNarrowHalfWidth);
  // The lift of 1 keeps flat stretches, where both smoothings agree, from being marked.
  for (int i = 0; i < n; ++i) wide[i] += kWideLift;
  for (int i = 0; i < n; ++i) above[i] = narrow[i] > wide[i] ? kMark : 0.0f;
  // Clearing row 4 removes the previous search's middles before the new ones are written.
  rows.Clear(kRunMiddleRow);
  rows.Clear(kTransmitterRow);

  std::vector<int> peaks = RunMiddles(above, n);
  for (int point : peaks) middles[point] = kMark;
  return peaks;
}

void MarkTransmitter(DigitalBuffer& rows, int point) {
  for (int i = point - kTransmitterHalfWidth; i <= point + kTransmitterHalfWidth; ++i)
    rows.SetAt(kTransmitterRow, i, kMark);
}

}  // namespace vlfpeaks
