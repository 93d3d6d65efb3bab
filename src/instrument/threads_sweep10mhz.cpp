// The 10 MHz sweep cycle and its plain variants.
#include "src/instrument/threads_sweep10mhz.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/core/clock.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {
// ApplyTune sleeps this long after a retune, outside the lock and without watching for a stop.
constexpr unsigned kRetuneSettleMs = 100;
constexpr double kSupplyCheckSeconds = 2.0;
constexpr std::uint8_t kModuleAddress = 0x24;
constexpr std::uint8_t kFrontEndPort = 0x70;
}  // namespace

Sweep10MhzThread::Sweep10MhzThread() { Hardware->StartTimer(); }

void Sweep10MhzThread::Body() {
  CheckSetup();
  // A missing buffer, or a refusal before the first cycle, ends the thread without running a
  // cycle.
  if (!HasBuffers() || !BeforeFirstCycle()) return;
  while (!Terminated()) {
    if (!RunCycle()) return;
  }
}

bool Sweep10MhzThread::RunCycle() {
  // Requests are served before the channel selection, after it, after the sweep and after the
  // write. A retune returns true, and Body starts the cycle again from the channel selection.
  if (const auto end = BetweenSteps()) return *end;
  if (!Locked([&] { return Hardware->SelectChannel(SweepChannel()); })) {
    SetError("Sweep10MhzThread: channel");
    return false;
  }
  if (const auto end = BetweenSteps()) return *end;
  if (Terminated()) return false;

  switch (SweepOnce()) {
    case Swept::All:
      break;
    case Swept::Stopped:
      return false;
    case Swept::Failed:
      SetError("Sweep10MhzThread: sweep");
      return false;
  }
  // A retune seen between the sweep and its write drops the sweep.
  if (const auto end = BetweenSteps()) return *end;

  // A false result ends the thread without an error.
  if (!BeforeWrite()) return false;
  WriteLevels();
  if (!AfterWrite()) return false;
  if (const auto end = BetweenSteps()) return *end;

  // Because of the short-circuit, the output switch is not updated when the module byte read
  // failed.
  if (!ReadModuleByte() || !UpdateOutputSwitch()) {
    SetError("Sweep10MhzThread: module");
    return false;
  }
  if (!CheckSupplyWhenDue(kSupplyCheckSeconds)) {
    SetError("Sweep10MhzThread: supply");
    return false;
  }
  return true;
}

std::optional<bool> Sweep10MhzThread::BetweenSteps() {
  bool retune = false, volume = false, dds5 = false;
  double tune = 0, dds5Frequency = 0;
  std::uint8_t volumeValue = 0;
  {
    // All three flags are taken inside one gate, so the values read belong together. They are
    // applied after the gate is left.
    const auto gate = EnterRequestGate();
    if ((retune = TakeRequest(RetuneRequest))) tune = TuneFrequency.load(std::memory_order_relaxed);
    if ((volume = TakeRequest(VolumeRequest))) volumeValue = Volume.load(std::memory_order_relaxed);
    if ((dds5 = TakeRequest(Dds5Request))) dds5Frequency = Dds5Frequency.load(std::memory_order_relaxed);
  }
  // Applied in this order. A request that the instrument refused stays
  // raised, and so does every later one taken with it; the thread ends.
  const bool taken[] = {retune, volume, dds5};
  std::atomic<bool>* const flags[] = {&RetuneRequest, &VolumeRequest, &Dds5Request};
  // For example, a retune that succeeded followed by a refused volume raises the volume flag
  // again, and also DDS5 if it was taken, but not the retune.
  const auto keepFrom = [&](std::size_t refused) {
    for (std::size_t i = refused; i < std::size(taken); ++i)
      if (taken[i]) RaiseRequest(*flags[i]);
    return false;
  };
  if (retune && !ApplyTune(tune)) return keepFrom(0);
  if (volume && !ApplyVolume(volumeValue)) return keepFrom(1);
  if (dds5 && !ApplyDds5(dds5Frequency)) return keepFrom(2);
  // A retune starts the next cycle.
  if (retune) return true;
  return std::nullopt;
}

bool Sweep10MhzThread::ApplyTune(double frequency) {
  if (!Locked([&] { return Hardware->SetFrequency(frequency); })) {
    SetError("Sweep10MhzThread::ApplyTune");
    return false;
  }
  platform::Sleep(kRetuneSettleMs);
  return true;
}

bool Sweep10MhzThread::ApplyVolume(std::uint8_t volume) {
  if (!Locked([&] { return Hardware->SetVolume(volume); })) {
    SetError("Sweep10MhzThread::ApplyVolume");
    return false;
  }
  OnVolumeApplied(volume);
  return true;
}

bool Sweep10MhzThread::ApplyDds5(double frequency) {
  if (!Locked([&] { return Hardware->SetDds5(frequency); })) {
    SetError("Sweep10MhzThread::ApplyDds5");
    return false;
  }
  return true;
}

bool Sweep10MhzThread::ReadModuleByte() {
  return Locked([&] {
    std::uint8_t value = 0;
    const bool ok = Hardware->I2CReadByte(kModuleAddress, &value);
    // Stored even when the read failed, so the byte then stays 0.
    ModuleByte.store(value, std::memory_order_relaxed);
    return ok;
  });
}

bool Sweep10MhzThread::UpdateOutputSwitch() {
  return Locked([&] {
    std::uint8_t port = 0;
    if (!Hardware->I2CReadFromStart(kFrontEndPort, &port)) return false;
    // Bit 7 clear sets the switch and picks the first front-end pattern.
    const bool outputSwitch = (port & 0x80) == 0;
    OutputSwitch.store(outputSwitch, std::memory_order_relaxed);
    return outputSwitch ? Hardware->SetFrontEnd(false, false, false, false, false, true, true)
                        : Hardware->SetFrontEnd(true, true, true, true, false, false, true);
  });
}

// Runs under the caller's hold of the lock. The end frequency that SweepWide reports is not used.
bool Sweep10MhzThread::SweepInto(std::uint8_t* bytes) {
  double end = 0;
  if (!Hardware->SweepWide(kPoints, SweepSetting, StartFrequency, StepFrequency, kDdsClock, SweepMode(), end,
                           bytes)) {
    return false;
  }
  if (Mirror) ReverseBytes(bytes, kPoints);
  return true;
}

IOThreadBase::Swept Sweep10MhzThread::SweepOnce() {
  return WholeSweep(Locked([&] { return SweepInto(bytes_.data()); }));
}

void Sweep10MhzThread::WriteLevels() {
  LockedWrite([&] {
    for (int i = 0; i < kPoints; ++i) Levels->SetAt(i, bytes_[i]);
  });
}

// --- Difference ----------------------------------------------------------

IOThreadBase::Swept Sweep10MhzDiffThread::SweepOnce() {
  // Each input in a hold of its own that selects it first, so a stop waits
  // for one input's sweep; after a stop input 3 is not swept.
  if (!Locked([&] { return Hardware->SelectInput2() && SweepInto(second_.data()); })) return Swept::Failed;
  if (Terminated()) return Swept::Stopped;
  return WholeSweep(Locked([&] { return Hardware->SelectInput3() && SweepInto(bytes_.data()); }));
}

void Sweep10MhzDiffThread::WriteLevels() {
  LockedWrite([&] {
    float* input2 = Channels->Rows[0];
    float* input3 = Channels->Rows[1];
    // Limited by the buffer's count, so a shorter buffer is not overrun; the same limit applies in
    // the max-hold variant.
    const int n = std::min<int>(kPoints, static_cast<int>(Channels->Count));
    for (int i = 0; i < n; ++i) {
      input2[i] = second_[i];
      input3[i] = bytes_[i];
    }
  });
}

// --- Max hold ------------------------------------------------------------

bool Sweep10MhzMaxHoldThread::BeforeFirstCycle() {
  // Clears the held row so that the maxima start fresh on each run.
  LockedWrite([&] { Channels->Clear(); });
  return true;
}

void Sweep10MhzMaxHoldThread::WriteLevels() {
  LockedWrite([&] {
    float* last = Channels->Rows[0];
    float* held = Channels->Rows[1];
    const int n = std::min<int>(kPoints, static_cast<int>(Channels->Count));
    for (int i = 0; i < n; ++i) {
      const float level = bytes_[i];
      last[i] = level;
      // For example, a held 40 and a new 55 give 55; a later 30 leaves it at 55.
      held[i] = std::max(held[i], level);
    }
  });
}

// --- Intensity -----------------------------------------------------------

void SweepIntensityThread::Body() {
  // Runs the common cycle inside GuardFatal.
  GuardFatal("SweepIntensityThread::Execute", [&] { Sweep10MhzThread::Body(); });
}

void SweepIntensityThread::WriteLevels() {
  LockedWrite([&] {
    std::array<float, kPoints> line;
    for (int i = 0; i < kPoints; ++i) {
      line[i] = bytes_[i];
      Levels->SetAt(i, line[i]);
    }
    // A row is added only when the waterfall is no wider than the 1000 points swept.
    if (Waterfall && Waterfall->ColCount <= static_cast<std::uint32_t>(kPoints))
      Waterfall->Insert(line.data(), false, kWaterfallFactor);
  });
}
