#pragma once

#include <array>
#include <memory>

#include "src/instrument/threads_minmax_lines.h"
#include "src/instrument/threads_sweep10mhz.h"

// The 10 MHz sweep with two bytes (minimum and maximum) per point into the
// min/max outputs. Pauses before writing while Running is false.
class SweepMinMaxThread : public SweepIntensityThread, public MinMaxOutputs {
 protected:
  void Body() override;
  bool HasBuffers() const override { return Channels != nullptr; }
  // In blocks (MinMaxBlockPoints), each in its own hold of DeviceLock.
  Swept SweepOnce() override;
  bool BeforeWrite() override { return WaitWhilePaused(); }
  void WriteLevels() override;

 private:
  std::array<std::uint8_t, 2 * kPoints> pairs_{};
  MinMaxLines lines_{kNarrowMinMaxLines};
};
