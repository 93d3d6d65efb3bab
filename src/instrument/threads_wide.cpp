// The wide sweep pass and its plain variants.
#include "src/instrument/threads_wide.h"

#include <algorithm>
#include <optional>

#include "platform/core/clock.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {
constexpr double kSupplyCheckSeconds = 2.0;
constexpr double kWideBandStep = 1e6;
constexpr unsigned kIdlePassMs = 10;
}  // namespace

SweepWideThread::SweepWideThread() { Hardware->StartTimer(); }

void SweepWideThread::Body() {
  // Missing buffers or a failed StartUp end the thread before any pass; StartUp sets its own
  // error.
  if (!HasBuffers()) return;
  if (!StartUp()) return;
  while (!Terminated()) {
    if (!RunPass()) return;
    // The supply is checked between passes, never inside a segment loop.
    if (!CheckSupplyWhenDue(kSupplyCheckSeconds)) {
      SetError("SweepWideThread-4");
      return;
    }
  }
}

bool SweepWideThread::RunPass() {
  // A pending change ends the pass early. True goes on to the next pass in the new range, and
  // false ends the thread.
  if (const auto end = ApplySettings()) return *end;
  const double segmentSpan = kSegmentPoints * StepFrequency;
  // The negated comparisons also treat NaN values as an empty range.
  if (!(segmentSpan > 0) || !(StartFrequency < StopFrequency)) {
    // Nothing to sweep until the screen asks for a range.
    PauseFor(kIdlePassMs);
    return true;
  }
  // Segments start at StartFrequency and advance by kSegmentPoints × step. Only a segment's start
  // is compared with StopFrequency, so the last one may reach past it.
  for (double f = StartFrequency; f < StopFrequency; f += segmentSpan) {
    if (Terminated()) return false;
    if (const auto end = ApplySettings()) return *end;
    switch (SweepSegment(f)) {
      case Swept::All:
        break;
      case Swept::Stopped:
        return false;
      case Swept::Failed:
        // The error text depends on IsBinStep at the moment of failure.
        SetError(IsBinStep() ? "SweepWideThread-3" : "SweepWideThread-4");
        return false;
    }
    // Settings changed during the sweep: the segment is dropped.
    if (const auto end = ApplySettings()) return *end;
    WriteSegment(f);
    // AfterSegment returning false ends the thread.
    if (!AfterSegment()) return false;
  }
  return true;
}

std::optional<bool> SweepWideThread::ApplySettings() {
  double start = 0, stop = 0, step = 0;
  {
    const auto gate = EnterRequestGate();
    // The values are read only when the flag was taken, inside the same gate.
    if (!TakeRequest(SettingsRequest)) return std::nullopt;
    start = PendingStart.load(std::memory_order_relaxed);
    stop = PendingStop.load(std::memory_order_relaxed);
    step = PendingStep.load(std::memory_order_relaxed);
  }
  // A step of 1 MHz or more selects band 1, a smaller one band 2. Band 0 means none chosen yet.
  // The filter is reselected only when the band changes.
  const bool wideStep = step >= kWideBandStep;
  bool ok = true;
  if (Band == 0) {
    Band = wideStep ? 1 : 2;
    ok = wideStep ? SelectFilter(1, "SweepWideThread-6") : SelectFilter(2, "SweepWideThread-5");
  } else if (Band == 1 && !wideStep) {
    Band = 2;
    ok = SelectFilter(2, "SweepWideThread-7");
  } else if (Band == 2 && wideStep) {
    Band = 1;
    ok = SelectFilter(1, "SweepWideThread-8");
  }
  // On refusal the request is raised again and false ends the thread; the old range is kept.
  if (!ok) return SettingsRefused();
  StartFrequency = start;
  StopFrequency = stop;
  StepFrequency = step;
  const std::uint8_t mode = FilterMode.load();
  // FilterMode 2 or 1 selects a further filter by band, for example band 1 with mode 2 gives code
  // 2; any other mode keeps the band's filter.
  if (mode == 2) ok = Band == 1 ? SelectFilter(2, "SweepWideThread-9") : SelectFilter(3, "SweepWideThread-10");
  if (mode == 1) ok = Band == 1 ? SelectFilter(0, "SweepWideThread-11") : SelectFilter(1, "SweepWideThread-12");
  if (!ok) return SettingsRefused();
  return true;
}

bool SweepWideThread::SettingsRefused() {
  RaiseRequest(SettingsRequest);
  return false;
}

bool SweepWideThread::SelectFilter(std::uint8_t code, const char* where) {
  if (Locked([&] { return Hardware->SelectIfFilter(code); })) return true;
  SetError(where);
  return false;
}

bool SweepWideThread::SelectChannelAndTune() {
  if (!Locked([] { return Hardware->SelectChannel(0); })) {
    SetError("SweepWideThread-1");
    return false;
  }
  if (!Locked([&] { return Hardware->SetFrequency(StartFrequency); })) {
    SetError("SweepWideThread-2");
    return false;
  }
  return true;
}

bool SweepWideThread::StartUp() {
  if (!SelectChannelAndTune()) return false;
  if (Locked([] { return Hardware->SelectInput1(); })) return true;
  SetError("SweepWideThread");
  return false;
}

bool SweepWideThread::InitAndTune() {
  if (Locked([&] {
        return Hardware->InitSpectrumMode() && Hardware->SelectChannel(0) && Hardware->SetFrequency(StartFrequency) &&
               Hardware->SelectInput1();
      })) {
    return true;
  }
  SetError("SweepWideThread: start");
  return false;
}

IOThreadBase::Swept SweepWideThread::SweepSegment(double f) { return SweepBlocks(f, bytes_.data()); }

IOThreadBase::Swept SweepWideThread::SweepBlocks(double f, std::uint8_t* bytes, bool (IOControl::*selectInput)()) {
  return SweepInBlocks(kSegmentPoints, kBlockPoints, [&](int first, int n) {
    // The input is selected only before the block at offset 0; later blocks sweep the same input
    // into bytes + first.
    return (first > 0 || selectInput == nullptr || (Hardware->*selectInput)()) &&
           Hardware->Sweep(static_cast<std::uint16_t>(n), SweepSetting, bytes + first, StepFrequency, f,
                           static_cast<std::uint32_t>(first));
  });
}

void SweepWideThread::MarkSegment(std::atomic<float>& markStart, std::atomic<float>& markStop, double f) const {
  markStart.store(static_cast<float>(f), std::memory_order_release);
  // The mark covers f to f + kSegmentPoints × step, stored as floats.
  markStop.store(static_cast<float>(f + kSegmentPoints * StepFrequency), std::memory_order_release);
}

void SweepWideThread::WriteBins(NormalBuffer& buffer, const std::uint8_t* levels, double f) const {
  float* bins = buffer.Values.get();
  const WideBinGrid grid(f, StepFrequency);
  grid.ForEachSpan(kSegmentPoints, buffer.Count, [&](int i, std::uint32_t from, std::uint32_t to) {
    // Point i fills every bin from `from` up to, but not including, `to` with its level.
    std::fill(bins + from, bins + to, static_cast<float>(levels[i]));
  });
}

void SweepWideThread::WriteSegment(double f) {
  if (!Levels) return;
  LockedWrite([&] {
    MarkSegment(Levels->MarkStart, Levels->MarkStop, f);
    WriteBins(*Levels, bytes_.data(), f);
  });
}

// --- Difference ----------------------------------------------------------

IOThreadBase::Swept SweepWideDiffThread::SweepSegment(double f) {
  // Input 2 is swept first; if that sweep stops or fails, input 3 is not swept and that result is
  // returned.
  const Swept input2 = SweepBlocks(f, second_.data(), &IOControl::SelectInput2);
  if (input2 != Swept::All) return input2;
  return SweepBlocks(f, bytes_.data(), &IOControl::SelectInput3);
}

void SweepWideDiffThread::WriteSegment(double f) {
  if (!Channels) return;
  LockedWrite([&] {
    float* input2 = Channels->Rows[0];
    float* input3 = Channels->Rows[1];
    WideBinGrid(f, StepFrequency).ForEachBin(kSegmentPoints, Channels->Count, [&](int i, std::uint32_t bin) {
      input2[bin] = second_[i];
      input3[bin] = bytes_[i];
    });
  });
}

// --- Max hold ------------------------------------------------------------

bool SweepWideMaxHoldThread::StartUp() {
  if (!InitAndTune()) return false;
  // The held maxima start again from a cleared buffer each time the thread starts.
  if (Channels) LockedWrite([&] { Channels->Clear(); });
  return true;
}

void SweepWideMaxHoldThread::WriteSegment(double f) {
  if (!Channels) return;
  LockedWrite([&] {
    float* last = Channels->Rows[0];
    float* held = Channels->Rows[1];
    WideBinGrid(f, StepFrequency).ForEachBin(kSegmentPoints, Channels->Count, [&](int i, std::uint32_t bin) {
      const float level = bytes_[i];
      last[bin] = level;
      // Row 1 keeps the highest level per bin since start-up, while row 0 shows only the latest.
      held[bin] = std::max(held[bin], level);
    });
    if (!IsBinStep()) MarkSegment(Channels->MarkStart, Channels->MarkStop, f);
  });
}

// --- Intensity -----------------------------------------------------------

void SweepWideIntensityThread::Body() {
  GuardFatal("SweepWideIntensityThread::Execute", [&] { SweepWideThread::Body(); });
}

void SweepWideIntensityThread::WriteSegment(double f) {
  if (!Levels) return;
  LockedWrite([&] {
    MarkSegment(Levels->MarkStart, Levels->MarkStop, f);
    WriteBins(*Levels, bytes_.data(), f);
    // Runs inside the same write hold, after the bins, so the intensity line reads this segment's
    // new levels.
    if (!IsBinStep()) CreateIntensity(f);
  });
}

void SweepWideIntensityThread::CreateIntensity(double segmentStart) {
  if (!Waterfall || !Levels) return;
  GuardFatal("SweepWideIntensityThread::CreateIntensity", [&] {
    const NormalBuffer& levels = *Levels;
    BuildIntensityLine(
        StartFrequency, StopFrequency, [&](std::int64_t bin) { return levels.Get(static_cast<int>(bin)); }, line_);
    if (Waterfall->ColCount <= static_cast<std::uint32_t>(kColumns))
      Waterfall->Insert(line_.data(), segmentStart != StartFrequency, kWaterfallFactor);
  });
}
