#include "src/instrument/threads_sweepminmax.h"

#include <algorithm>

#include "src/instrument/inout_iocontrol.h"
#include "src/shell/log.h"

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
    const int n = std::min<int>(kPoints, static_cast<int>(Channels->Count));
    float* mean = Channels->Rows[0];
    float* low = Channels->Rows[1];
    float* high = Channels->Rows[2];
    float* spread = Channels->Rows[3];
    for (int i = 0; i < n; ++i) {
      const float a = pairs_[2 * i + first];
      const float b = pairs_[2 * i + second];
      low[i] = a;
      high[i] = b;
      mean[i] = (a + b) * 0.5f;
      spread[i] = b - a;
    }
    if (Water && Water->PointsPerRow <= Channels->Count) Water->Insert(spread, 0, false, kWaterfallFactor);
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
