/*
 * Evaluates one fast-detect stage on the shared buffer. The raw row is smoothed into the stage's
 * smoothed row, smoothed again into the mask row as the background, lifted, and then overwritten
 * in place by a 0/255 mask. MarkRunMiddles then turns each run of that mask into a mark and,
 * optionally, a candidate frequency.
 */
#include "src/instrument/threads_fastdetect_evaluation.h"

#include "src/instrument/buffers_normal.h"
#include "src/instrument/systemmath_smoothing.h"
#include "src/instrument/threads_fastdetect_result.h"

namespace fastdetect {

void ApplyEvaluationStep(DigitalBuffer& buffer, const StageRows& stage, EvaluationStep step) {
  const int n = static_cast<int>(buffer.Count);
  float* smoothed = buffer.Rows[stage.Smoothed];
  // The mask row holds the background until the Mask step overwrites it, so the steps must run in
  // the enum's order.
  float* background = buffer.Rows[stage.Mask];
  switch (step) {
    case EvaluationStep::SmoothSignal:
      SmoothFloats(buffer.Rows[kRawRow], smoothed, n, stage.SignalHalfWidth);
      break;
    case EvaluationStep::SmoothBackground:
      SmoothFloats(smoothed, background, n, stage.BackgroundHalfWidth);
      break;
    case EvaluationStep::RaiseBackground:
      for (int b = 0; b < n; ++b) background[b] += kBackgroundRise;
      break;
    case EvaluationStep::Mask:
      // Overwriting in place is sound because each bin reads only its own background value before
      // writing it.
      for (int b = 0; b < n; ++b) background[b] = smoothed[b] > background[b] ? kMaskLevel : 0.0f;
      break;
  }
}

void EvaluateStage(DigitalBuffer& buffer, const StageRows& stage) {
  for (EvaluationStep step : {EvaluationStep::SmoothSignal, EvaluationStep::SmoothBackground,
                              EvaluationStep::RaiseBackground, EvaluationStep::Mask}) {
    ApplyEvaluationStep(buffer, stage, step);
  }
}

void MarkRunMiddles(DigitalBuffer& buffer, const StageRows& stage, FastDetectResultList* list) {
  float* marks = buffer.Rows[stage.Marks];
  // The mask holds only 0 or 255. For example, bins 100 to 119 at 255 followed by a 0 at bin 120
  // give the middle (100 + 120) / 2 = 110.
  ForEachRunMiddle(buffer.Rows[stage.Mask], static_cast<int>(buffer.Count), [&](int middle) {
    marks[middle] = kMaskLevel;
    // Bin 110 becomes 110 × 50000 = 5.5 MHz, stored in Hz.
    if (list != nullptr) list->AddResult(middle * kBinHz);
  });
}

}  // namespace fastdetect
