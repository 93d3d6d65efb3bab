/*
 * Adds a sound spectrum and a test-sound sequence to the 10 MHz sweep. Before the first cycle,
 * StoreTestTones writes four sine tones into banks 0 to 3. After each write, AfterWrite runs
 * ProcessSoundFFT. That first calls StepTestSound to advance the cycle count, choose the bank, and
 * restore or start the test outputs. It then records from the chosen bank and writes the spectrum.
 * RestoreVolume is shared with the screen through RequestTestSound and OnVolumeApplied, while
 * TestSoundCount and SoundBank are published for it to read.
 */
#include "src/instrument/threads_sweepfft.h"

#include "src/instrument/buffers_sound.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {
constexpr std::uint16_t kTestOutputs = 3;
constexpr std::uint16_t kOutputsOff = 0;
constexpr double kFirstTonePeriods = 40;
constexpr double kTonePeriodStep = 10;
}  // namespace

SweepFFTThread::SweepFFTThread() = default;

SweepFFTThread::~SweepFFTThread() = default;

void SweepFFTThread::RequestTestSound(std::uint8_t keepVolume) {
  // The volume is written before the request is raised; the worker reads it only at the step that
  // ends the 40 cycles.
  RestoreVolume.store(keepVolume, std::memory_order_relaxed);
  RaiseRequest(TestSoundRequest);
}

void SweepFFTThread::Body() {
  GuardFatal("SweepFFTThread::Execute", [&] { Sweep10MhzThread::Body(); });
}

bool SweepFFTThread::BeforeFirstCycle() {
  if (StoreTestTones()) return true;
  SetError("SweepFFTThread: test tones");
  return false;
}

bool SweepFFTThread::StoreTestTones() {
  SoundBufferBase tone(kSamples);
  for (std::uint8_t bank = 0; bank < 4; ++bank) {
    tone.CreateSinus(kFirstTonePeriods + kTonePeriodStep * bank);
    tone.ExchangeBytes();
    // The first failed store ends the loop and leaves TestTonesStored false, so BeforeFirstCycle
    // reports an error.
    if (!Locked([&] { return Hardware->StoreSound(&tone, 0, bank); })) return false;
  }
  TestTonesStored.store(true);
  return true;
}

bool SweepFFTThread::AfterWrite() {
  if (GuardFatal("SweepFFTThread::ProcessSoundFFT", [&] { return ProcessSoundFFT(); })) return true;
  SetError("SweepFFTThread::ProcessSoundFFT");
  return false;
}

bool SweepFFTThread::StepTestSound() {
  const int count = TestSoundCount.load(std::memory_order_relaxed);
  // Counts 0 to 9 give bank 0, 10 to 19 bank 1, up to 30 to 39 bank 3; from 40 on, SoundBank keeps
  // bank 3.
  if (count < kTestSoundCycles) SoundBank.store(static_cast<std::uint8_t>(count / kCyclesPerBank));
  TestSoundCount.store(count + 1, std::memory_order_relaxed);
  // Only the step from 39 to 40 switches the outputs off and ramps back to the kept volume; later
  // cycles keep counting without touching the hardware.
  if (count + 1 == kTestSoundCycles) {
    const std::uint8_t volume = RestoreVolume.load();
    if (!Locked([&] {
          return Hardware->WriteControlExpander(kOutputsOff) && Hardware->SetVolume(volume) &&
                 Hardware->RampVolumeUp(volume);
        })) {
      return false;
    }
  }
  // Checked after the restore, so a request in the 40th cycle turns the outputs off and straight
  // back on. The reset count makes the next cycle play bank 0.
  if (TakeRequest(TestSoundRequest)) {
    TestSoundCount.store(0, std::memory_order_relaxed);
    return Locked([&] {
      return Hardware->WriteControlExpander(kTestOutputs) && Hardware->SetVolume(kTestSoundVolume) &&
             Hardware->RampVolumeUp(kTestSoundVolume);
    });
  }
  return true;
}

bool SweepFFTThread::ProcessSoundFFT() {
  if (!StepTestSound()) return false;
  const std::uint8_t bank = SoundBank.load();
  if (!Locked([&] { return recorder_.Record(bank); })) return false;
  // SpectrumWater may be null and is then passed as a null pointer.
  if (Spectrum) LockedWrite([&] { recorder_.Write(*Spectrum, SpectrumWater.get()); });
  return true;
}
