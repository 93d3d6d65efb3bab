// The fingerprint recording sweep and the 1 GHz slices.
#include "src/instrument/threads_finger.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {

constexpr double kSliceHz = 1e9;
// 1 GHz / 100 MHz = 10 blocks per slice.
constexpr int kBlocksPerSlice = static_cast<int>(kSliceHz / FingerSweepThread::kBlockHz);

// The first bin of a block from `x` in a profile of `binHz` bins.
int FirstBin(double x, double binHz) { return static_cast<int>(std::trunc(x / binHz)); }

}  // namespace

bool FingerSweepThread::SweepAnalogBlock(DigitalBuffer* levels, double x) {
  std::array<std::uint8_t, kAnalogBlockPoints> bytes{};
  // The filter choice and the sweep share one hold, so no other Locked call comes between them; a
  // block at 1.2 GHz starts at analog bin 12000.
  return Locked([&] {
    if (!Hardware->SelectIfFilter(kAnalogIfFilter) ||
        !Hardware->Sweep(kAnalogBlockPoints, kAnalogSetting, bytes.data(), kAnalogBinHz, x))
      return false;
    // Without a buffer the block is swept and dropped.
    if (levels) {
      const int first = FirstBin(x, kAnalogBinHz);
      for (int i = 0; i < kAnalogBlockPoints; ++i) levels->SetAt(0, first + i, bytes[i]);
    }
    return true;
  });
}

bool FingerSweepThread::SweepDigitalBlock(DigitalBuffer* levels, double x, Spread spread) {
  std::array<std::uint8_t, 2 * kDigitalBlockPoints> pairs{};
  return Locked([&] {
    if (!Hardware->SelectIfFilter(kDigitalIfFilter) ||
        !Hardware->Sweep16(kDigitalBlockPoints, kDigitalSetting, pairs.data(), kDigitalBinHz, x))
      return false;
    if (levels) {
      const int first = FirstBin(x, kDigitalBinHz);
      for (int i = 0; i < kDigitalBlockPoints; ++i) {
        // Second byte minus first: bytes 40 and 55 give 15; bytes 55 and 40 give -15 signed or 15
        // absolute.
        const int difference = pairs[2 * i + 1] - pairs[2 * i];
        levels->SetAt(0, first + i, static_cast<float>(spread == Spread::Signed ? difference : std::abs(difference)));
      }
    }
    return true;
  });
}

// --- the recording sweep -----------------------------------------------------

FingerScanThread::FingerScanThread(double stop, double start) : StartFrequency(start), StopFrequency(stop) {
  Hardware->StartTimer();
}

int FingerScanThread::StepCount() const {
  // Zero when start is not below stop, NaN included; 0 to 15 GHz gives 150, and 0 to 150.05 MHz
  // rounds up to 2, so the last block may run past the stop.
  if (!(StartFrequency < StopFrequency)) return 0;
  return static_cast<int>(std::ceil((StopFrequency - StartFrequency) / kBlockHz));
}

void FingerScanThread::Body() {
  CheckSetup();
  // Missing buffers or an empty range end the thread after CheckSetup without an error.
  if (!AnalogScan || !DigitalScan || !(StartFrequency < StopFrequency)) return;
  if (!Init()) {
    SetError("FingerScanThread::Init");
    return;
  }
  const int steps = StepCount();
  for (int k = 0; k < steps && !Terminated(); ++k) {
    if (!ScanStep(StartFrequency + k * kBlockHz)) {
      SetError("FingerScanThread::ScanStep");
      return;
    }
    // A stop after a step skips the supply check.
    if (Terminated()) break;
    if (!CheckSupplyWhenDue(kSupplyCheckSeconds)) {
      SetError("FingerScanThread: supply");
      return;
    }
  }
}

// Both buffers are cleared and spectrum mode entered in one hold, before the first step.
bool FingerScanThread::Init() {
  return Locked([&] {
    AnalogScan->Clear();
    DigitalScan->Clear();
    return Hardware->InitSpectrumMode();
  });
}

bool FingerScanThread::ScanStep(double x) {
  if (!SweepAnalogBlock(AnalogScan.get(), x)) return false;
  // A stop between the two blocks returns true, so Body ends through Terminated without marking
  // the thread failed; that step's digital block is not swept.
  if (Terminated()) return true;
  return SweepDigitalBlock(DigitalScan.get(), x, Spread::Absolute);
}

// --- the slices ----------------------------------------------------------------

void FingerSweepThread::MeasureSlice(int slice, const std::function<bool(double x)>& block) {
  CheckSetup();
  if (!Locked([] { return Hardware->InitSpectrumMode(); })) {
    SetError("FingerSweepThread::MeasureSlice: spectrum mode");
    return;
  }
  for (int k = 0; k < kBlocksPerSlice; ++k) {
    if (Terminated()) return;
    // Block k of slice 3 starts at 3.0 GHz + k x 100 MHz: 3.0, 3.1, up to 3.9 GHz.
    if (!block(slice * kSliceHz + k * kBlockHz)) {
      SetError("FingerSweepThread::MeasureSlice: sweep");
      return;
    }
  }
  // This supply check is unconditional and runs only when all ten blocks were swept.
  if (!Locked([] { return Hardware->CheckSupply(); })) SetError("FingerSweepThread::MeasureSlice: supply");
}

void FingerAnalogThread::Body() {
  GuardFatal("FingerAnalogThread::Execute",
             [&] { MeasureSlice(Slice, [&](double x) { return SweepAnalogBlock(Buffer.get(), x); }); });
}

void FingerDigitalThread::Body() {
  GuardFatal("FingerDigitalThread::Execute", [&] {
    // The slice worker keeps the sign of the spread, while FingerScanThread stores its absolute
    // value.
    MeasureSlice(Slice, [&](double x) { return SweepDigitalBlock(Buffer.get(), x, Spread::Signed); });
  });
}
