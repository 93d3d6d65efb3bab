#pragma once

#include <array>
#include <memory>

#include "src/instrument/threads_minmax_lines.h"
#include "src/instrument/threads_wide.h"

// The wide sweep with two bytes (minimum and maximum) per point, binned like
// the levels: channel 0 the mean, 1 the first byte, 2 the second, 3 their
// spread. Each segment adds the spread of the range to the history row of
// the pass and recomputes the activity and mean lines; between segments the
// thread pauses while Running is false.
class SweepWideMinMaxThread : public SweepWideIntensityThread {
 public:
  std::shared_ptr<NormalBuffer> ActivityLine;
  std::shared_ptr<NormalBuffer> MeanLine;
  std::shared_ptr<DigitalBuffer> Channels;
  std::shared_ptr<DigitalWaterBuffer> Water;

 protected:
  void Body() override;
  bool HasBuffers() const override { return Channels != nullptr; }
  bool SweepSegment(double f) override;
  void WriteSegment(double f) override;
  bool AfterSegment() override { return WaitWhilePaused(); }
  void CreateIntensity(double segmentStart) override;

 private:
  std::array<std::uint8_t, 2 * kSegmentPoints> pairs_{};
  MinMaxLines lines_{kWideMinMaxLines};
};
