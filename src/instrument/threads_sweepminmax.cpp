#include "src/instrument/threads_sweepminmax.h"

#include <algorithm>

#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

void SweepMinMaxThread::Body() {
  GuardFatal("SweepMinMaxThread::Execute", [&] { Sweep10MhzThread::Body(); });
}

bool SweepMinMaxThread::SweepOnce() {
  return Locked([&] {
    double end = 0;
    if (!Hardware->SweepWide16(kPoints, MinMaxSetting.load(), StartFrequency, StepFrequency, kDdsClock, SweepMode(),
                               end, pairs_.data())) {
      return false;
    }
    if (Mirror) ReverseBytes(pairs_.data(), pairs_.size());
    return true;
  });
}

void SweepMinMaxThread::WriteLevels() {
  // Reversal swaps the two bytes of each point: the first byte then follows.
  const int first = Mirror ? 1 : 0;
  const int second = 1 - first;
  Locked([&] {
    TakeClearRequest(*this);
    const std::uint32_t n = std::min<std::uint32_t>(kPoints, Channels->Count);
    for (std::uint32_t i = 0; i < n; ++i)
      SetMinMaxPoint(Channels->Rows.data(), i, pairs_[2 * i + first], pairs_[2 * i + second]);
    if (Water && Water->PointsPerRow <= Channels->Count) Water->Insert(Channels->Rows[3], 0, false, kWaterfallFactor);
  });
  lines_.Refresh(*this);
}
