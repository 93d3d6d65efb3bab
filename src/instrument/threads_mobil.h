#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/threads_base.h"

// The mobile-band detector's worker: it sweeps the uplink channels of the
// GSM 900, GSM 1800 and UMTS bands and the DECT band over and over, holds
// each channel's highest level for a while (row 0 of the band's buffer,
// with the hold count in row 1) and raises a band's alarm byte while a held
// level stands above the channel's threshold (row 5): the noise reference
// measured at the thread's start, smoothed, plus the band's sensitivity.
// DECT shows the spread between the two bytes of each channel and has no
// threshold and no alarm.
//
// The screen sets the buffers (a null buffer skips its band), the alarm
// bytes (shared, so a worker that outlives its screen still writes into
// live bytes) and the sensitivities before Resume, and later hands over
// new sensitivities while the thread runs: values first, then
// SensitivityChanged. The thread rebuilds the thresholds between bands.
class MobilThread : public IOThreadBase {
 public:
  enum Band { kGsm900, kGsm1800, kGsm2100, kDect, kBandCount };
  // The first channel, the channel step and the number of channels.
  struct BandPlan {
    double start;
    double step;
    int channels;
  };
  static constexpr std::array<BandPlan, kBandCount> kBands{{
      {880e6, 2e5, 175},
      {1710e6, 2e5, 375},
      {1920e6, 5e5, 120},
      {1880e6, 1.728e6, 10},
  }};
  static constexpr int kThresholdBands = 3;  // the bands with a reference and an alarm
  static constexpr int kHoldPasses = 50;
  // Rows of the band buffers.
  static constexpr int kLevelRow = 0;
  static constexpr int kHoldRow = 1;
  static constexpr int kThresholdRow = 5;

  MobilThread();
  ~MobilThread() override;

  // One pass of the level hold over `n` channels of `rows` with this pass's
  // values: a new maximum is shown at once and held for kHoldPasses passes,
  // sinking by one level a pass, after which the live value shows again.
  // True when a held level stands above its threshold (row 5).
  static bool HoldLevels(DigitalBuffer& rows, const std::uint8_t* values, int n);
  // Row 5 := reference + sensitivity, at most 255, for each of `n` channels.
  static void SetThresholds(DigitalBuffer& rows, const std::uint8_t* reference, int n, int sensitivity);

  // Handed over by the screen: values first, then SensitivityChanged.
  std::atomic<int> SensitivityGSM900{50};
  std::atomic<int> SensitivityGSM1800{50};
  std::atomic<int> SensitivityGSM2100{40};
  std::atomic<bool> SensitivityChanged{false};

  // Set before Resume.
  std::shared_ptr<DigitalBuffer> BufferGSM900;   // 175 points
  std::shared_ptr<DigitalBuffer> BufferGSM1800;  // 375 points
  std::shared_ptr<DigitalBuffer> BufferGSM2100;  // 120 points
  std::shared_ptr<DigitalBuffer> BufferDect;     // 10 points
  std::shared_ptr<std::atomic<std::uint8_t>> AlarmGSM900;
  std::shared_ptr<std::atomic<std::uint8_t>> AlarmGSM1800;
  std::shared_ptr<std::atomic<std::uint8_t>> AlarmGSM2100;

  // Written by the worker: the passes over all four bands so far.
  std::atomic<int> PassCount{0};

 protected:
  void Body() override;

 private:
  bool CreateLevelBuffers();
  void UpdateLevelBuffers();
  bool ProcessBand(Band band);
  // The band's sweep into bytes_ and its channel values into values_. The
  // DECT channels' long dwells are swept a channel at a time (stopped between).
  Swept SweepBand(Band band);
  DigitalBuffer* BufferOf(Band band) const;
  std::atomic<std::uint8_t>* AlarmOf(Band band) const;
  int SensitivityOf(Band band) const;

  // The noise reference of each threshold band, one byte a channel.
  std::array<std::vector<std::uint8_t>, kThresholdBands> levels_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> values_;
};
