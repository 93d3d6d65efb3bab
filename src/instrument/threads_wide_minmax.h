#pragma once

#include <array>
#include <memory>

#include "src/instrument/threads_minmax_lines.h"
#include "src/instrument/threads_wide.h"

// The wide sweep with two bytes (minimum and maximum) per point into the
// min/max outputs, binned like the levels. Each segment adds the spread of
// the range to the history row of the pass and recomputes the activity and
// mean lines; between segments the thread pauses while Running is false.
class SweepWideMinMaxThread : public SweepWideIntensityThread, public MinMaxOutputs {
 protected:
  void Body() override;
  bool HasBuffers() const override { return Channels != nullptr; }
  // In blocks (MinMaxBlockPoints), each in its own hold of DeviceLock.
  Swept SweepSegment(double f) override;
  void WriteSegment(double f) override;
  bool AfterSegment() override { return WaitWhilePaused(); }
  void CreateIntensity(double segmentStart) override;

 private:
  std::array<std::uint8_t, 2 * kSegmentPoints> pairs_{};
  MinMaxLines lines_{kWideMinMaxLines};
};
