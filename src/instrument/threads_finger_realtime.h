#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "src/instrument/buffers_finger.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/fft_buffers.h"
#include "src/instrument/threads_base.h"
#include "src/instrument/threads_worker_display.h"

// The live zoom of the fingerprint screen: the spectrum around one
// frequency beside the stored fingerprint, until the screen stops it.
//
// Analog mode (no Waterfall): 1000 points of 10 kHz over 10 MHz around the
// centre through the IF window, and the spectrum of the demodulated sound.
// Digital mode (Waterfall set): 200 two-byte points of 250 kHz over 50 MHz
// around the centre, their spread, and one waterfall row per sweep.
//
// Rows of Buffer: 0 the live levels, 2 the stored fingerprint around the
// centre (level + 20, at most 255), 1 that reference smoothed. Row 0 is
// written under LevelsLock as well (LockedWrite): a screen copies it under
// LevelsLock alone, without waiting for a sweep.
class FingerRealtimeThread : public IOThreadBase {
 public:
  static constexpr int kAnalogPoints = 1000;
  static constexpr int kDigitalPoints = 200;
  static constexpr int kSamples = 512;
  static constexpr int kSpectrumBins = kSamples / 2;
  static constexpr double kAnalogHalfSpanHz = 5e6;
  static constexpr double kDigitalHalfSpanHz = 25e6;
  static constexpr double kDigitalStepHz = 250000;
  static constexpr double kSupplyCheckSeconds = 4.0;
  static constexpr float kWaterfallFactor = 0.00392f;

  explicit FingerRealtimeThread(double centre);
  ~FingerRealtimeThread() override;

  // The centre the worker is tuned to (Hz); it follows the retune requests.
  double CurrentCenter() const { return center_.load(std::memory_order_acquire); }
  bool DigitalMode() const { return Waterfall != nullptr; }

  // Retune, written while the worker runs: NewCenter, then RaiseRequest.
  std::atomic<double> NewCenter{0};
  std::atomic<bool> RetuneRequest{false};
  // Volume, written while the screen holds the worker suspended. Applied
  // in the analog mode; the digital mode takes the request and drops it.
  std::atomic<bool> VolumeRequest{false};
  std::atomic<std::uint8_t> Volume{0};

  // Set before Resume.
  std::shared_ptr<DigitalBuffer> Buffer;                   // at least 1000 points
  std::shared_ptr<DigitalBuffer> Spectrum;                 // 256 bins; analog mode only
  std::shared_ptr<const FingerBufferBase> Fingerprint;     // the reference
  std::shared_ptr<WorkerDisplay> Display;                  // axis texts; may be none
  std::shared_ptr<WaterfallBuffer> Waterfall;              // sets the digital mode
  bool ReverseSweep = true;
  int ReferenceOffset = 2;  // bins added to every fingerprint index

 protected:
  void Body() override;

 private:
  bool Init();
  void LoadReference();
  bool Sweep();
  bool Retune();
  bool ProcessSound();
  bool ApplyVolume(std::uint8_t volume);
  // A pending retune, applied; false when it failed.
  bool RetuneIfRequested();
  void ShowWindowTexts(double halfSpanHz);
  // The digital sweep starts at centre - 25 MHz: the centre is kept at
  // least that far above 0 Hz there.
  double Reachable(double centre) const;
  int Points() const { return DigitalMode() ? kDigitalPoints : kAnalogPoints; }

  std::atomic<double> center_{0};
  std::unique_ptr<SoundBufferBase> sound_;
  std::unique_ptr<GaussWindow> window_;
  std::unique_ptr<FFTBufferFloat> fft_;
  std::array<std::uint8_t, 2 * kAnalogPoints> bytes_{};
  std::array<float, kAnalogPoints> row_{};
};
