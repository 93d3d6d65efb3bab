#pragma once

#include <cstdint>
#include <optional>

class DigitalBuffer;

// Comparing two fingerprints, profile by profile, and finding the peak of
// the live zoom. The results go into rows of the screens' DigitalBuffers:
// row 1 the stored profile, rows 5 and 6 the newer and the stored profile
// smoothed, row 4 the marks (255) where the newer one is stronger.

// How one profile is compared. The threshold is NearThreshold for bins
// below NearBins (the lowest 75 MHz) and Threshold above.
struct ProfileComparison {
  int Bins = 0;
  int HalfWidth = 0;
  int NearBins = 0;
  int NearThreshold = 0;
  int Threshold = 0;
  // A bin where either smoothed profile is 0 (not swept) never marks.
  bool SkipUnswept = false;
  // Each run of marked bins is reduced to its middle bin.
  bool MarkMiddles = false;
};

// The recording screen: a 0 to 15 GHz recording against a loaded file.
inline constexpr ProfileComparison kRecordingAnalog{150000, 8, 750, 50, 20, true, true};
inline constexpr ProfileComparison kRecordingDigital{30000, 4, 150, 70, 50, true, true};
// The comparison screen: a 0 to 2 GHz measurement against a loaded file.
inline constexpr ProfileComparison kMeasurementAnalog{150000, 8, 750, 50, 30, false, false};
inline constexpr ProfileComparison kMeasurementDigital{30000, 2, 750, 50, 30, false, false};

// Compares `newer` with `stored` (how.Bins bytes each) into rows 1, 4, 5
// and 6 of `rows`, which holds at least how.Bins points.
void CompareProfile(const std::uint8_t* newer, const std::uint8_t* stored, const ProfileComparison& how,
                    DigitalBuffer& rows);

// What becomes of a run still open at the last point.
enum class OpenRun { Dropped, MarkedUnlessOnLastPoint };

// Each run of non-zero values from b up to the next 0 at e becomes one 255
// at (b + e) / 2 in `middles` (n values, zero elsewhere). A run open at the
// last point is dropped or marks (b + n - 1) / 2 unless it begins there.
void MarkRunMiddles(const float* values, float* middles, int n, OpenRun open);

// The peak of a live zoom of `n` points nearest to point `middle`: the
// points where the levels smoothed over 21 points, less 10, exceed the
// levels smoothed over 81 points, reduced to the middles of their runs.
// None when no point exceeds; else the offset in points of the nearest
// middle (the lower one of two at the same distance), 0 when none lies
// within n / 2 points.
std::optional<int> NearestZoomPeak(const float* levels, int n, int middle);

// A level of a scan buffer as a fingerprint byte: truncated toward zero and
// kept within 0 to 255.
std::uint8_t LevelByte(float level);
// The first `n` levels of `row` as fingerprint bytes.
void StoreLevelBytes(const float* row, std::uint8_t* bytes, int n);
