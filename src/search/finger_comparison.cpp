/*
 * Compares a newer fingerprint profile with a stored one bin by bin. Both are smoothed and written
 * into rows of a DigitalBuffer, and a bin is marked where the newer smoothed level beats the
 * stored one by more than a threshold. MarkRunMiddles reduces runs of marks to single middles and
 * is shared with NearestZoomPeak, which marks points where a narrow smoothing rises above a wide
 * one and searches outward from a given point. LevelByte and StoreLevelBytes turn scan levels back
 * into profile bytes.
 */
#include "src/search/finger_comparison.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/systemmath_smoothing.h"

namespace {

constexpr float kMark = 255.0f;
constexpr int kZoomWideHalfWidth = 40;
constexpr int kZoomNarrowHalfWidth = 10;
constexpr float kZoomLift = 10.0f;

enum CompareRow { kStoredRow = 1, kMarkRow = 4, kNewerSmoothedRow = 5, kStoredSmoothedRow = 6 };

}  // namespace

void CompareProfile(const std::uint8_t* newer, const std::uint8_t* stored, const ProfileComparison& how,
                    DigitalBuffer& rows) {
  // Only the bins held by both the profile and the buffer are compared; both byte arrays must hold
  // at least n.
  const int n = std::min(how.Bins, static_cast<int>(rows.Count));
  std::vector<std::uint8_t> newerSmoothed(n), storedSmoothed(n);
  SmoothBytes(newer, newerSmoothed.data(), n, how.HalfWidth);
  SmoothBytes(stored, storedSmoothed.data(), n, how.HalfWidth);
  float* marks = rows.Rows[kMarkRow];
  for (int i = 0; i < n; ++i) {
    const int r = newerSmoothed[i];
    const int s = storedSmoothed[i];
    rows.Rows[kStoredRow][i] = stored[i];
    rows.Rows[kNewerSmoothedRow][i] = static_cast<float>(r);
    rows.Rows[kStoredSmoothedRow][i] = static_cast<float>(s);
    // With kRecordingAnalog, bin 700 uses 50 and bin 800 uses 20, so a stored 100 marks only when
    // the newer value is above 150 or above 120 respectively.
    const int threshold = i < how.NearBins ? how.NearThreshold : how.Threshold;
    const bool unswept = how.SkipUnswept && (r == 0 || s == 0);
    marks[i] = !unswept && s + threshold < r ? kMark : 0.0f;
  }
  if (!how.MarkMiddles) return;
  std::vector<float> middles(n);
  // Runs still open at the end are dropped here, so marks reaching the last bin vanish.
  MarkRunMiddles(marks, middles.data(), n, OpenRun::Dropped);
  // The middles go to a separate array first because MarkRunMiddles zeroes its output before
  // reading its input.
  std::copy(middles.begin(), middles.end(), marks);
}

void MarkRunMiddles(const float* values, float* middles, int n, OpenRun open) {
  std::fill(middles, middles + n, 0.0f);
  int begin = -1;
  for (int i = 0; i < n; ++i) {
    if (values[i] != 0.0f) {
      if (begin < 0) begin = i;
    } else if (begin >= 0) {
      // Marks at 3, 4 and 5 with a 0 at 6 give one mark at (3 + 6) / 2 = 4.
      middles[(begin + i) / 2] = kMark;
      begin = -1;
    }
  }
  // With n 10, a run open from 7 marks (7 + 9) / 2 = 8, while a run that begins only at 9 marks
  // nothing.
  if (begin >= 0 && open == OpenRun::MarkedUnlessOnLastPoint && begin != n - 1) middles[(begin + n - 1) / 2] = kMark;
}

std::optional<int> NearestZoomPeak(const float* levels, int n, int middle) {
  if (n <= 0) return std::nullopt;
  std::vector<float> wide(n), narrow(n), above(n), middles(n);
  SmoothFloats(levels, wide.data(), n, kZoomWideHalfWidth);
  SmoothFloats(levels, narrow.data(), n, kZoomNarrowHalfWidth);
  bool any = false;
  for (int i = 0; i < n; ++i) {
    // The narrow smoothing is lowered by 10, truncated and floored at 0, so a point counts only
    // where it stands roughly 10 above the wide average.
    narrow[i] = std::max(std::trunc(narrow[i] - kZoomLift), 0.0f);
    above[i] = narrow[i] > wide[i] ? kMark : 0.0f;
    any = any || above[i] != 0.0f;
  }
  if (!any) return std::nullopt;
  MarkRunMiddles(above.data(), middles.data(), n, OpenRun::MarkedUnlessOnLastPoint);
  // Searches outward, the lower side first at each distance, up to n / 2 - 1 points: marks at
  // middle - 3 and middle + 3 give -3, and for n of 1 the loop never runs.
  for (int d = 0; d < n / 2; ++d) {
    if (middle - d >= 0 && middle - d < n && middles[middle - d] != 0.0f) return -d;
    if (middle + d >= 0 && middle + d < n && middles[middle + d] != 0.0f) return d;
  }
  // Marks exist but none lies within reach, so the result is 0, as if the peak sat at middle.
  return 0;
}

std::uint8_t LevelByte(float level) {
  // NaN and values of 0 or less fail this test and give 0.
  if (!(level > 0.0f)) return 0;
  // 12.9 gives 12 and 300 gives 255.
  return level >= 255.0f ? 255 : static_cast<std::uint8_t>(level);
}

void StoreLevelBytes(const float* row, std::uint8_t* bytes, int n) {
  for (int i = 0; i < n; ++i) bytes[i] = LevelByte(row[i]);
}
