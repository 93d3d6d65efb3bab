#pragma once

#include <atomic>
#include <memory>

#include "src/instrument/threads_sound_spectrum.h"
#include "src/instrument/threads_sweep10mhz.h"

// The 10 MHz sweep with the spectrum of the demodulated sound: after each
// sweep it records 512 samples from the sound bank of the moment and writes
// their normalised spectrum. At its start it stores four test tones (40, 50,
// 60 and 70 periods per 512 samples) in sound banks 0 to 3. A test-sound
// request turns the test outputs on at volume 190 and plays the banks 0 to 3
// for 10 cycles each; after 40 cycles the outputs go off and the kept volume
// returns. A new thread runs those 40 cycles once after its start as well.
class SweepFFTThread : public Sweep10MhzThread {
 public:
  static constexpr int kSamples = SoundSpectrumRecorder::kSamples;
  static constexpr int kSpectrumBins = SoundSpectrumRecorder::kBins;
  static constexpr int kCyclesPerBank = 10;
  static constexpr int kTestSoundCycles = 4 * kCyclesPerBank;
  static constexpr std::uint8_t kTestSoundVolume = 190;

  SweepFFTThread();
  ~SweepFFTThread() override;

  // From the screen while the thread runs: test sound now, `keepVolume`
  // after it.
  void RequestTestSound(std::uint8_t keepVolume);

  // The volume set after the test sound; the screen sets the volume it ramped
  // to before Resume. A volume request changes it as well.
  std::atomic<std::uint8_t> RestoreVolume{0};
  std::atomic<bool> TestSoundRequest{false};
  // Read by the screen.
  std::atomic<int> TestSoundCount{0};
  std::atomic<std::uint8_t> SoundBank{0};

  std::shared_ptr<NormalBuffer> Spectrum;          // 256 bins
  std::shared_ptr<WaterfallBuffer> SpectrumWater;  // rows of 256 columns

 protected:
  void Body() override;
  bool BeforeFirstCycle() override;
  bool AfterWrite() override;
  void OnVolumeApplied(std::uint8_t volume) override { RestoreVolume.store(volume); }

 private:
  bool StoreTestTones();
  bool ProcessSoundFFT();
  bool StepTestSound();

  SoundSpectrumRecorder recorder_;
};
