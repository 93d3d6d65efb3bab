#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"

// The buffers that a min/max thread writes, set by the screen before Resume.
// Channels: 0 the mean of a point's two bytes, 1 the first, 2 the second,
// 3 their spread; the spread goes into the history (Water), from which the
// activity and mean lines are computed.
struct MinMaxOutputs {
  std::shared_ptr<NormalBuffer> ActivityLine;
  std::shared_ptr<NormalBuffer> MeanLine;
  std::shared_ptr<DigitalBuffer> Channels;
  std::shared_ptr<DigitalWaterBuffer> Water;
  // Raised by the screen while the thread runs (RaiseRequest): the thread
  // empties the history before its next write, in the hold of DeviceLock
  // that writes it. Two-byte sweeps hold DeviceLock for seconds, so the
  // screen asks instead of clearing it under the lock itself.
  std::atomic<bool> ClearRequest{false};
};

// The min/max threads sweep in blocks of points (two bytes each) that
// dwell about 25 ms in all: a point dwells `setting` x 0.25 ms, so a stop or
// a copy of the levels waits about that long at most, whatever the setting.
inline constexpr int kMinMaxBlockQuarterMs = 100;
constexpr int MinMaxBlockPoints(std::uint8_t setting) {
  return setting <= 1 ? kMinMaxBlockQuarterMs : std::max(1, kMinMaxBlockQuarterMs / setting);
}

// Empties the history of `outputs` when its screen asked for it. The caller
// holds DeviceLock.
void TakeClearRequest(MinMaxOutputs& outputs);

// The four channels of point k from its two bytes a and b (under DeviceLock).
inline void SetMinMaxPoint(float* const* rows, std::uint32_t k, float a, float b) {
  rows[0][k] = (a + b) * 0.5f;
  rows[1][k] = a;
  rows[2][k] = b;
  rows[3][k] = b - a;
}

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

  // Recomputes the lines of `outputs` that are set from its history (none
  // without one), each from the history and into its line in one hold of
  // DeviceLock, under which anyone else touches the history too.
  void Refresh(const MinMaxOutputs& outputs);

 private:
  // Into the object's own arrays; the caller holds DeviceLock.
  void ComputeActivity(const DigitalWaterBuffer& water, int columns);
  void ComputeMean(const DigitalWaterBuffer& water);

  MinMaxLineShape shape_;
  std::vector<float> activity_;
  std::vector<float> mean_;
  std::vector<float> work_;
};
