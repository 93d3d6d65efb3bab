#pragma once

#include <array>
#include <memory>

#include "src/instrument/threads_minmax_lines.h"
#include "src/instrument/threads_sweep10mhz.h"

// The 10 MHz sweep with two bytes (minimum and maximum) per point. Channels:
// 0 the mean of the two, 1 the first, 2 the second, 3 their spread; the
// spread goes into the history (Water), from which the activity and mean
// lines are computed. Pauses before writing while Running is false.
class SweepMinMaxThread : public SweepIntensityThread {
 public:
  std::shared_ptr<NormalBuffer> ActivityLine;
  std::shared_ptr<NormalBuffer> MeanLine;
  std::shared_ptr<DigitalBuffer> Channels;
  std::shared_ptr<DigitalWaterBuffer> Water;

 protected:
  void Body() override;
  bool HasBuffers() const override { return Channels != nullptr; }
  bool SweepOnce() override;
  bool BeforeWrite() override { return WaitWhilePaused(); }
  void WriteLevels() override;

 private:
  std::array<std::uint8_t, 2 * kPoints> pairs_{};
  MinMaxLines lines_{kNarrowMinMaxLines};
};
