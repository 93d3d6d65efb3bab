#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/threads_base.h"

// The 10 MHz sweep family: after the screen has tuned the receiver, each
// cycle sweeps the IF window in 1000 points and writes the levels. Every
// variant runs the same cycle (Sweep10MhzThread::Body) and differs in what
// it sweeps and writes.
class Sweep10MhzThread : public IOThreadBase {
 public:
  static constexpr int kPoints = 1000;

  Sweep10MhzThread();

  // Reverses the order of n bytes in place (byte i and n - 1 - i swap).
  static void ReverseBytes(std::uint8_t* bytes, std::size_t n) { std::reverse(bytes, bytes + n); }

  // Requests: value first, then the flag (RaiseRequest).
  std::atomic<double> TuneFrequency{0};
  std::atomic<double> Dds5Frequency{0};
  std::atomic<bool> RetuneRequest{false};
  std::atomic<bool> Dds5Request{false};
  std::atomic<bool> VolumeRequest{false};
  std::atomic<std::uint8_t> Volume{0};

  // Set before Resume.
  std::uint8_t SweepSetting = 0;
  double StartFrequency = 0;
  double StopFrequency = 0;
  double StepFrequency = 0;
  std::shared_ptr<NormalBuffer> Levels;
  bool UseChannel1 = false;
  bool Mirror = false;

  // Written by the worker.
  std::atomic<std::uint8_t> ModuleByte{0};
  std::atomic<bool> OutputSwitch{false};

 protected:
  void Body() override;

  // The variant's hooks of the cycle.
  virtual bool HasBuffers() const { return Levels != nullptr; }
  virtual std::uint8_t SweepChannel() const { return UseChannel1 ? 1 : 0; }
  virtual std::uint8_t SweepMode() const { return UseChannel1 ? 5 : 4; }
  // One sweep (or two) into the thread's own arrays, under DeviceLock.
  virtual Swept SweepOnce();
  // Writes the last sweep into the buffers (the variant takes DeviceLock
  // and LevelsLock: LockedWrite).
  virtual void WriteLevels();
  // Before the first cycle; false ends the thread (marked failed when it failed).
  virtual bool BeforeFirstCycle() { return true; }
  // Between the sweep and its write; false ends the thread (terminated).
  virtual bool BeforeWrite() { return true; }
  // Work after the write; false ends the thread (already marked failed).
  virtual bool AfterWrite() { return true; }
  // Sweeps the IF window's 1000 points into `bytes`, mirrored when asked.
  bool SweepInto(std::uint8_t* bytes);
  virtual void OnVolumeApplied(std::uint8_t /*volume*/) {}

  // One cycle; false when the thread ends (terminated or failed).
  bool RunCycle();

  std::array<std::uint8_t, kPoints> bytes_{};

 private:
  // Serves the pending requests. Empty while the cycle goes on; else what
  // RunCycle returns: true after a retune (next cycle), false when a
  // request failed (the thread ends).
  std::optional<bool> BetweenSteps();
  bool ApplyTune(double frequency);
  bool ApplyVolume(std::uint8_t volume);
  bool ApplyDds5(double frequency);
  bool ReadModuleByte();
  bool UpdateOutputSwitch();
};

// Inputs 2 and 3 swept one after the other, each in its own hold of
// DeviceLock: channel 0 = input 2, channel 1 = input 3.
class Sweep10MhzDiffThread : public Sweep10MhzThread {
 public:
  std::shared_ptr<DigitalBuffer> Channels;

 protected:
  bool HasBuffers() const override { return Channels != nullptr; }
  std::uint8_t SweepChannel() const override { return 0; }
  std::uint8_t SweepMode() const override { return 4; }
  Swept SweepOnce() override;
  void WriteLevels() override;

 private:
  std::array<std::uint8_t, kPoints> second_{};
};

// Channel 0 the last sweep, channel 1 the highest level per point since start.
class Sweep10MhzMaxHoldThread : public Sweep10MhzThread {
 public:
  std::shared_ptr<DigitalBuffer> Channels;

 protected:
  bool BeforeFirstCycle() override;
  bool HasBuffers() const override { return Channels != nullptr; }
  std::uint8_t SweepChannel() const override { return 0; }
  std::uint8_t SweepMode() const override { return 4; }
  void WriteLevels() override;
};

// The levels and, in the same hold of DeviceLock, one new waterfall row.
class SweepIntensityThread : public Sweep10MhzThread {
 public:
  static constexpr float kWaterfallFactor = 0.00392f;

  std::shared_ptr<WaterfallBuffer> Waterfall;

 protected:
  void Body() override;
  void WriteLevels() override;
};
