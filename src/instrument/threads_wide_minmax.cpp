#include "src/instrument/threads_wide_minmax.h"

#include "src/instrument/inout_iocontrol.h"
#include "src/shell/log.h"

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
    float* mean = Channels->Rows[0];
    float* low = Channels->Rows[1];
    float* high = Channels->Rows[2];
    float* spread = Channels->Rows[3];
    WideBinGrid(f, StepFrequency).ForEachBin(kSegmentPoints, Channels->Count, [&](int i, std::uint32_t bin) {
      const float a = pairs_[2 * i];
      const float b = pairs_[2 * i + 1];
      low[bin] = a;
      high[bin] = b;
      mean[bin] = (a + b) * 0.5f;
      spread[bin] = b - a;
    });
    MarkSegment(Channels->MarkStart, Channels->MarkStop, f);
    CreateIntensity(f);
  });
  if (!Water) return;
  if (ActivityLine) {
    lines_.ComputeActivity(*Water, static_cast<int>(ActivityLine->Count));
    Locked([&] { lines_.WriteActivity(*ActivityLine); });
  }
  if (MeanLine) {
    lines_.ComputeMean(*Water);
    Locked([&] { lines_.WriteMean(*MeanLine); });
  }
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
