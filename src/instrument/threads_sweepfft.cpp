#include "src/instrument/threads_sweepfft.h"

#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {
constexpr std::uint16_t kTestOutputs = 3;
constexpr std::uint16_t kOutputsOff = 0;
constexpr std::uint8_t kRecordBlocks = 4;
constexpr std::uint8_t kRecordMode = 134;
constexpr float kNormalizeFloor = 0.001f;
constexpr double kFirstTonePeriods = 40;
constexpr double kTonePeriodStep = 10;
}  // namespace

SweepFFTThread::SweepFFTThread()
    : Sound(std::make_unique<SoundBufferBase>(kSamples)),
      Window(std::make_unique<GaussWindow>(kSamples)),
      fft_(std::make_unique<FFTBufferFloat>(kSamples)) {}

SweepFFTThread::~SweepFFTThread() = default;

void SweepFFTThread::RequestTestSound(std::uint8_t keepVolume) {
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
  if (count < kTestSoundCycles) SoundBank.store(static_cast<std::uint8_t>(count / kCyclesPerBank));
  TestSoundCount.store(count + 1, std::memory_order_relaxed);
  if (count + 1 == kTestSoundCycles) {
    const std::uint8_t volume = RestoreVolume.load();
    if (!Locked([&] {
          return Hardware->WriteControlExpander(kOutputsOff) && Hardware->SetVolume(volume) &&
                 Hardware->RampVolumeUp(volume);
        })) {
      return false;
    }
  }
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
  return Locked([&] {
    if (!Hardware->SetValue143(0, kRecordBlocks, kRecordMode, bank) || !Hardware->ReadSoundAD0(Sound.get(), 0, bank))
      return false;
    Sound->ExchangeBytes();
    if (!Spectrum) return true;
    const std::unique_ptr<float[]> samples = Sound->CreateSignFloatBuffer();
    if (!samples) return true;
    fft_->Compute(samples.get(), Window->FloatTable.get());
    fft_->Normalize(kNormalizeFloor);
    for (int i = 0; i < kSpectrumBins; ++i) Spectrum->SetAt(i, fft_->Values[i]);
    if (SpectrumWater && SpectrumWater->ColCount <= fft_->Count) SpectrumWater->Insert(fft_->Values.get(), false);
    return true;
  });
}
