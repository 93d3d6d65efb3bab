#pragma once

#include <cstdint>

class DigitalBuffer;
class FastDetectResultList;

// The evaluation of the fast-detect scan on its buffer of 300000 bins of
// 50 kHz (0 to 15 GHz). Row 9 holds the levels of the stage just swept.
// Each stage smooths them twice, the second time into its background, lifts
// the background by 10 levels and keeps a mask of 255 where the smoothed
// levels stand above it; the middle of every run of the mask is a
// candidate, marked with 255 in the stage's mark row.
namespace fastdetect {

inline constexpr int kBins = 300000;
inline constexpr double kBinHz = 50000.0;
inline constexpr int kRawRow = 9;
inline constexpr float kBackgroundRise = 10.0f;
inline constexpr float kMaskLevel = 255.0f;

// The rows and smoothing half-widths (bins) of one evaluated stage.
struct StageRows {
  int Smoothed;
  int Mask;  // the background, then the mask
  int Marks;
  int SignalHalfWidth;
  int BackgroundHalfWidth;
};

// 2 MHz against 10 MHz, 1 MHz against 4 MHz, 400 kHz against 1.5 MHz.
inline constexpr StageRows kCoarseStage{0, 3, 6, 40, 200};
inline constexpr StageRows kMiddleStage{1, 4, 7, 20, 80};
inline constexpr StageRows kFineStage{2, 5, 8, 8, 30};

// The four steps of a stage's evaluation, in order.
enum class EvaluationStep { SmoothSignal, SmoothBackground, RaiseBackground, Mask };
inline constexpr int kEvaluationSteps = 4;

// One step on the buffer's rows (the whole row, up to the buffer's count).
void ApplyEvaluationStep(DigitalBuffer& buffer, const StageRows& stage, EvaluationStep step);
// All four steps.
void EvaluateStage(DigitalBuffer& buffer, const StageRows& stage);

// Level i of `levels` into the `spread` bins of point i, the first point's
// from `firstBin` (bins clamped to the row of `bins`); keepGoing() is asked
// after every bin written, and false stops the spreading (returns false).
template <typename KeepGoing>
bool SpreadOnBins(float* row, int bins, const std::uint8_t* levels, int count, int spread, int firstBin,
                  KeepGoing&& keepGoing) {
  for (int i = 0; i < count; ++i) {
    const auto level = static_cast<float>(levels[i]);
    for (int j = 0; j < spread; ++j) {
      const int bin = firstBin + i * spread + j;
      row[bin < 0 ? 0 : (bin >= bins ? bins - 1 : bin)] = level;
      if (!keepGoing()) return false;
    }
  }
  return true;
}

// Over `count` values of `mask` in ascending order: a run starts at a value
// of at least 1 and ends at the first later value that is not above 1; its
// middle is (start + end) / 2. A run still open at the last value is
// dropped. Calls found(middle) for each run.
template <typename Found>
void ForEachRunMiddle(const float* mask, int count, Found&& found) {
  int start = -1;
  for (int b = 0; b < count; ++b) {
    if (start < 0) {
      if (mask[b] >= 1.0f) start = b;
    } else if (mask[b] <= 1.0f) {
      found((start + b) / 2);
      start = -1;
    }
  }
}

// Marks every run middle of the stage's mask with 255 in its mark row and,
// with a list, appends each middle's frequency (Hz) to it.
void MarkRunMiddles(DigitalBuffer& buffer, const StageRows& stage, FastDetectResultList* list);

}  // namespace fastdetect
