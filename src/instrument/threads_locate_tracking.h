#pragma once

#include <vector>

// Auto tracking of the locating threads: from the levels of one sweep, a
// smoothed curve, a threshold above it, the marked runs where the curve
// rises over the threshold and the middle of each run. The run middle
// nearest the middle of the sweep is where the transmitter lies.
namespace locate {

// Rows of a locating thread's level buffer.
inline constexpr int kLevelsRow = 0;
inline constexpr int kRunMiddlesRow = 6;
inline constexpr int kMarksRow = 7;
inline constexpr int kThresholdRow = 8;
inline constexpr int kSmoothedRow = 9;

inline constexpr float kMarked = 255.0f;
inline constexpr int kSmoothHalfWidth = 20;
inline constexpr int kThresholdHalfWidth = 40;
inline constexpr float kThresholdLift = 20.0f;

class TrackingRows {
 public:
  explicit TrackingRows(int points);

  int Points() const { return static_cast<int>(Smoothed.size()); }
  // Smoothed := the levels smoothed over 2 x 20 + 1 points; Threshold :=
  // Smoothed smoothed over 2 x 40 + 1 points, lifted by 20.
  void Smooth(const float* levels);
  // Marks := 255 where Smoothed rises over Threshold, else 0; RunMiddles :=
  // 255 at the middle of each marked run. A run begins at a marked point
  // (or at point 0 when that is marked), the scan going on two points
  // further; it ends at the next unmarked point, its middle halfway between
  // its start and that point. A run still open at the end has no middle.
  void MarkRuns();
  // Marks and RunMiddles all 0.
  void ClearMarks();
  // The run middle nearest point n/2, searching m - k, then m + k for
  // k = 0 .. m - 1 (the lower side first); -1 when there is none.
  int NearestRunMiddle() const;

  std::vector<float> Smoothed;    // row 9
  std::vector<float> Threshold;   // row 8
  std::vector<float> Marks;       // row 7
  std::vector<float> RunMiddles;  // row 6
};

}  // namespace locate
