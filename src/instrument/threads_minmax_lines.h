#pragma once

#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"

// The activity and mean lines of the min/max threads, computed from channel 0
// of the rows of a DigitalWaterBuffer (each row the spread of one sweep).
//
// Activity of column j: 1 + the sum over neighbouring storage slots l, l + 1
// of |((row l - row l + 1) * 256)^3| / 4096, times 256 / rows * 0.1, then
// smoothed; columns above 127 are marked. Mean of column j: the sum over
// slots 0 .. rows - 2, / rows * 255 * meanScale, smoothed, cubed, * 0.005.
struct MinMaxLineShape {
  int ActivityHalfWidth;
  float ActivityMark;
  float MeanScale;
  int MeanHalfWidth;
};

inline constexpr MinMaxLineShape kNarrowMinMaxLines{12, 85.0f, 1.0f, 20};
inline constexpr MinMaxLineShape kWideMinMaxLines{6, 255.0f, 0.5f, 1};

class MinMaxLines {
 public:
  explicit MinMaxLines(const MinMaxLineShape& shape) : shape_(shape) {}

  // Computes the lines into the object's own arrays (no lock needed: only
  // the thread that owns `water` writes it).
  void ComputeActivity(const DigitalWaterBuffer& water, int columns);
  void ComputeMean(const DigitalWaterBuffer& water);
  // Copies them into the shared buffers (the caller holds DeviceLock).
  void WriteActivity(NormalBuffer& line) const;
  void WriteMean(NormalBuffer& line) const;

 private:
  MinMaxLineShape shape_;
  std::vector<float> activity_;
  std::vector<float> mean_;
  std::vector<float> work_;
};
