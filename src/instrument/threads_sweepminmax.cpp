/*
 * Sweeps the 10 MHz range as byte pairs, in blocks sized by the MinMaxSetting read at the start of
 * each sweep. WriteLevels then sets each point of the channel rows from its pair and adds row 3 to
 * the waterfall. When Mirror is set, a complete sweep is reversed, and WriteLevels reads the
 * second byte of each pair as the first.
 */
#include "src/instrument/threads_sweepminmax.h"

#include <algorithm>

#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

void SweepMinMaxThread::Body() {
  GuardFatal("SweepMinMaxThread::Execute", [&] { Sweep10MhzThread::Body(); });
}

IOThreadBase::Swept SweepMinMaxThread::SweepOnce() {
  const std::uint8_t setting = MinMaxSetting.load();
  const Swept swept = SweepInBlocks(kPoints, MinMaxBlockPoints(setting), [&](int first, int n) {
    double end = 0;
    return Hardware->SweepWide16(static_cast<std::uint16_t>(n), setting, StartFrequency, StepFrequency, kDdsClock,
                                 SweepMode(), end, pairs_.data() + 2 * first, static_cast<std::uint32_t>(first));
  });
  // Only a complete sweep is reversed; a stopped or failed one is returned as it stands.
  if (swept == Swept::All && Mirror) ReverseBytes(pairs_.data(), pairs_.size());
  return swept;
}

void SweepMinMaxThread::WriteLevels() {
  // Reversal swaps the two bytes of each point: the first byte then follows.
  const int first = Mirror ? 1 : 0;
  const int second = 1 - first;
  LockedWrite([&] {
    TakeClearRequest(*this);
    const std::uint32_t n = std::min<std::uint32_t>(kPoints, Channels->Count);
    for (std::uint32_t i = 0; i < n; ++i)
      SetMinMaxPoint(Channels->Rows.data(), i, pairs_[2 * i + first], pairs_[2 * i + second]);
    // The waterfall row is inserted only when the buffer has at least as many points as one
    // waterfall row.
    if (Water && Water->PointsPerRow <= Channels->Count) Water->Insert(Channels->Rows[3], 0, false, kWaterfallFactor);
  });
  lines_.Refresh(*this);
}
