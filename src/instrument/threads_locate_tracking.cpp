/*
 * Turns one sweep's levels into tracking rows. Smooth fills the smoothed curve and its lifted
 * threshold. MarkRuns reads both to mark runs and their middles. NearestRunMiddle picks the middle
 * closest to the sweep's centre. Each step reads what the one before it wrote, so they must run in
 * that order.
 */
#include "src/instrument/threads_locate_tracking.h"

#include <algorithm>

#include "src/instrument/systemmath_smoothing.h"

namespace locate {

TrackingRows::TrackingRows(int points)
    : Smoothed(static_cast<std::size_t>(std::max(points, 0))),
      Threshold(Smoothed.size()),
      Marks(Smoothed.size()),
      RunMiddles(Smoothed.size()) {}

void TrackingRows::Smooth(const float* levels) {
  const int n = Points();
  SmoothFloats(levels, Smoothed.data(), n, kSmoothHalfWidth);
  SmoothFloats(Smoothed.data(), Threshold.data(), n, kThresholdHalfWidth);
  for (float& level : Threshold) level += kThresholdLift;
}

void TrackingRows::ClearMarks() {
  std::fill(Marks.begin(), Marks.end(), 0.0f);
  std::fill(RunMiddles.begin(), RunMiddles.end(), 0.0f);
}

void TrackingRows::MarkRuns() {
  const int n = Points();
  for (int i = 0; i < n; ++i) Marks[i] = Threshold[i] < Smoothed[i] ? kMarked : 0.0f;
  std::fill(RunMiddles.begin(), RunMiddles.end(), 0.0f);
  if (n == 0) return;
  bool inRun = Marks[0] > 0;
  int start = 0;
  int i = 0;
  while (i < n) {
    if (!inRun) {
      if (Marks[i] > 0) {
        inRun = true;
        start = i;
        i += 2;
        continue;
      }
    } else if (Marks[i] == 0) {
      inRun = false;
      // The middle comes from integer halving: for example, a run starting at 4 and ending at the
      // unmarked point 9 gets its middle at 4 + 5 / 2 = 6.
      RunMiddles[start + (i - start) / 2] = kMarked;
    }
    ++i;
  }
}

int TrackingRows::NearestRunMiddle() const {
  const int m = Points() / 2;
  for (int k = 0; k < m; ++k) {
    if (RunMiddles[m - k] > 0) return m - k;
    if (RunMiddles[m + k] > 0) return m + k;
  }
  return -1;
}

}  // namespace locate
