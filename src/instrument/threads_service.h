#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/threads_base.h"

// The service test threads: raw instrument signals for checking the
// hardware. None of them checks the supply.

// The six A/D inputs, 250 samples each, into the buffer of each input that
// is set.
class ADCheckThread : public IOThreadBase {
 public:
  static constexpr int kInputs = 6;
  static constexpr std::uint8_t kSamples = 250;

  std::array<std::shared_ptr<NormalBuffer>, kInputs> Buffers;

 protected:
  void Body() override;
};

// The five IF filters of one filter bank swept one after the other.
class FilterCheckThreadV2 : public IOThreadBase {
 public:
  static constexpr int kFilters = 5;

  std::array<std::shared_ptr<NormalBuffer>, kFilters> Buffers;
  std::uint8_t SweepSetting = 0;
  double StartFrequency = 0;
  double StopFrequency = 0;
  // 0 the sweep-path bank, 1 the audio-path bank.
  std::uint8_t Module = 0;

 protected:
  void Body() override;

 private:
  bool SweepFilter(int k, std::uint8_t mode);
};

// An IF sweep in blocks of 500 points that the screen can zoom around
// 27.3 MHz: NewSpan, NewStep, UseChannel1, then RaiseRequest(RetuneRequest).
class SweepAModeThread : public IOThreadBase {
 public:
  static constexpr int kBlock = 500;

  std::uint8_t SweepSetting = 0;
  double StartFrequency = 0;
  double StopFrequency = 0;
  double StepFrequency = 0;
  std::shared_ptr<NormalBuffer> Levels;
  std::atomic<bool> RetuneRequest{false};
  std::atomic<double> NewSpan{0};
  std::atomic<double> NewStep{0};
  std::atomic<bool> UseChannel1{false};

 protected:
  void Body() override;

 private:
  // One turn over the blocks; false when the thread ends.
  bool SweepBlocks(int points, int count);
  void ApplyZoom();

  std::array<std::uint8_t, kBlock> bytes_{};
};

// One sound record of n samples and its spectrum, over and over.
class FFTTestThread : public IOThreadBase {
 public:
  explicit FFTTestThread(int sampleCount) : SampleCount(sampleCount) {}

  const int SampleCount;
  std::shared_ptr<NormalBuffer> Spectrum;  // n / 2 points
  std::shared_ptr<NormalBuffer> Signal;    // n points

 protected:
  void Body() override;

 private:
  bool RecordAndShow();
};
