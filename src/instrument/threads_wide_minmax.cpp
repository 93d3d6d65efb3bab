/*
 * Runs the wide min/max sweep through the shared pass of SweepWideThread, with Body wrapped in
 * GuardFatal. Each segment is swept in blocks of two bytes per point. It is then written under one
 * LockedWrite into the binned min/max rows, the segment's mark range and a waterfall line, after
 * which the activity and mean lines are refreshed.
 */
#include "src/instrument/threads_wide_minmax.h"

#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

void SweepWideMinMaxThread::Body() {
  GuardFatal("SweepWideMinMaxThread::Execute", [&] { SweepWideThread::Body(); });
}

IOThreadBase::Swept SweepWideMinMaxThread::SweepSegment(double f) {
  const std::uint8_t setting = MinMaxSetting.load();
  // MinMaxSetting is read once, so every block of the segment uses one setting; a block starting
  // at point `first` fills pairs_ from 2 x first, two bytes per point.
  return SweepInBlocks(kSegmentPoints, MinMaxBlockPoints(setting), [&](int first, int n) {
    return Hardware->Sweep16(static_cast<std::uint16_t>(n), setting, pairs_.data() + 2 * first, StepFrequency, f,
                             static_cast<std::uint32_t>(first));
  });
}

void SweepWideMinMaxThread::WriteSegment(double f) {
  LockedWrite([&] {
    TakeClearRequest(*this);
    // Each point's minimum and maximum go into every bin the grid gives it; below 50 kHz steps
    // several points share a bin and the last one written stays.
    WideBinGrid(f, StepFrequency).ForEachBin(kSegmentPoints, Channels->Count, [&](int i, std::uint32_t bin) {
      SetMinMaxPoint(Channels->Rows.data(), bin, pairs_[2 * i], pairs_[2 * i + 1]);
    });
    MarkSegment(Channels->MarkStart, Channels->MarkStop, f);
    CreateIntensity(f);
  });
  lines_.Refresh(*this);
}

void SweepWideMinMaxThread::CreateIntensity(double segmentStart) {
  if (!Water) return;
  GuardFatal("SweepWideMinMaxThread::CreateIntensity", [&] {
    const DigitalBuffer& channels = *Channels;
    // The line is built from channel 3 of the bins over the whole range, not just this segment.
    BuildIntensityLine(
        StartFrequency, StopFrequency, [&](std::int64_t bin) { return channels.Get(3, static_cast<int>(bin)); }, line_);
    // The third argument is false only for a pass's first segment, whose start equals
    // StartFrequency.
    if (Water->PointsPerRow <= static_cast<std::uint32_t>(kColumns))
      Water->Insert(line_.data(), 0, segmentStart != StartFrequency, kWaterfallFactor);
  });
}
