#include "src/instrument/threads_wide_minmax.h"

#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

void SweepWideMinMaxThread::Body() {
  GuardFatal("SweepWideMinMaxThread::Execute", [&] { SweepWideThread::Body(); });
}

bool SweepWideMinMaxThread::SweepSegment(double f) {
  return Locked([&] {
    return Hardware->Sweep16(kSegmentPoints, MinMaxSetting.load(), pairs_.data(), StepFrequency, f);
  });
}

void SweepWideMinMaxThread::WriteSegment(double f) {
  Locked([&] {
    TakeClearRequest(*this);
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
    BuildIntensityLine(
        StartFrequency, StopFrequency, [&](std::int64_t bin) { return channels.Get(3, static_cast<int>(bin)); }, line_);
    if (Water->PointsPerRow <= static_cast<std::uint32_t>(kColumns))
      Water->Insert(line_.data(), 0, segmentStart != StartFrequency, kWaterfallFactor);
  });
}
