/*
 * Computes the min/max threads' activity and mean lines from the spread history and copies them
 * into the screen's line buffers. Refresh holds DeviceLock across each computation and its copy,
 * so the history is read and the line written in one hold. The compute methods build their sums in
 * the reused work_ array and leave their results in activity_ or mean_. TakeClearRequest empties
 * the history when the screen has raised its request.
 */
#include "src/instrument/threads_minmax_lines.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "src/instrument/device_state.h"
#include "src/instrument/systemmath_smoothing.h"
#include "src/instrument/threads_base.h"

namespace {
constexpr float kCubeScale = 1.0f / 4096.0f;
constexpr float kActivityThreshold = 127.0f;
constexpr float kMeanFactor = 0.005f;

// Channel 0 of the buffer in storage slot `slot`.
const float* SlotRow(const DigitalWaterBuffer& water, std::uint32_t slot) { return water.Buffers[slot]->Rows[0]; }
}  // namespace

void MinMaxLines::ComputeActivity(const DigitalWaterBuffer& water, int columns) {
  // The line is cut to the history's width: for example, a 400-point line over 300 points per row
  // computes 300 values.
  const int n = std::clamp<int>(columns, 0, static_cast<int>(water.PointsPerRow));
  work_.assign(static_cast<std::size_t>(n), 1.0f);
  activity_.resize(static_cast<std::size_t>(n));
  const std::uint32_t rows = water.RowCount;
  if (rows == 0) return;
  float* acc = work_.data();
  for (std::uint32_t l = 0; l + 1 < rows; ++l) {
    const float* upper = SlotRow(water, l);
    const float* lower = SlotRow(water, l + 1);
    for (int j = 0; j < n; ++j) {
      const float d = (upper[j] - lower[j]) * 256.0f;
      acc[j] += std::fabs(d * d * d) * kCubeScale;
    }
  }
  // For example, with 10 rows each accumulated column is scaled by 256 / 10 * 0.1 = 2.56 before
  // smoothing.
  const float scale = 256.0f / static_cast<float>(rows) * 0.1f;
  for (int j = 0; j < n; ++j) acc[j] *= scale;
  SmoothFloats(acc, activity_.data(), n, shape_.ActivityHalfWidth);
  for (float& value : activity_) value = value > kActivityThreshold ? shape_.ActivityMark : 0.0f;
}

void MinMaxLines::ComputeMean(const DigitalWaterBuffer& water) {
  const int n = static_cast<int>(water.PointsPerRow);
  work_.assign(static_cast<std::size_t>(n), 0.0f);
  mean_.resize(static_cast<std::size_t>(n));
  const std::uint32_t rows = water.RowCount;
  if (rows == 0) return;
  float* sum = work_.data();
  for (std::uint32_t l = 0; l + 1 < rows; ++l) {
    const float* row = SlotRow(water, l);
    for (int j = 0; j < n; ++j) sum[j] += row[j];
  }
  const float scale = 255.0f / static_cast<float>(rows) * shape_.MeanScale;
  for (int j = 0; j < n; ++j) sum[j] *= scale;
  SmoothFloats(sum, mean_.data(), n, shape_.MeanHalfWidth);
  for (float& value : mean_) value = value * value * value * kMeanFactor;
}

void TakeClearRequest(MinMaxOutputs& outputs) {
  if (TakeRequest(outputs.ClearRequest) && outputs.Water) outputs.Water->Clear();
}

void MinMaxLines::Refresh(const MinMaxOutputs& outputs) {
  if (!outputs.Water) return;
  // Whoever else touches the history does so under DeviceLock: it is read
  // under it as well.
  if (NormalBuffer* line = outputs.ActivityLine.get()) {
    std::lock_guard lock(*DeviceLock);
    ComputeActivity(*outputs.Water, static_cast<int>(line->Count));
    // Copies only as many values as both the computed line and the target buffer hold.
    std::copy_n(activity_.data(), std::min<std::size_t>(activity_.size(), line->Count), line->Values.get());
  }
  if (NormalBuffer* line = outputs.MeanLine.get()) {
    std::lock_guard lock(*DeviceLock);
    ComputeMean(*outputs.Water);
    std::copy_n(mean_.data(), std::min<std::size_t>(mean_.size(), line->Count), line->Values.get());
  }
}
