#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/threads_base.h"

// The fingerprint family. A fingerprint holds two level profiles of 0 to
// 15 GHz: the analog profile in bins of 100 kHz (one byte a point, IF
// filter 2) and the digital profile in bins of 500 kHz (the spread between
// the two bytes of a two-byte point, IF filter 1, which bursty senders
// widen). The workers write row 0 of the screen's DigitalBuffers at the
// bin of each point: analog bin i is i x 100 kHz, digital bin i i x 500 kHz.
//
// Everything is swept in blocks of 100 MHz (1000 analog or 200 digital
// points), so a worker told to stop ends within one block.
class FingerSweepThread : public IOThreadBase {
 public:
  static constexpr double kAnalogBinHz = 1e5;
  static constexpr double kDigitalBinHz = 5e5;
  static constexpr double kBlockHz = 1e8;
  static constexpr int kAnalogBlockPoints = 1000;
  static constexpr int kDigitalBlockPoints = 200;
  static constexpr std::uint8_t kAnalogIfFilter = 2;
  static constexpr std::uint8_t kDigitalIfFilter = 1;
  static constexpr std::uint8_t kAnalogSetting = 0;
  static constexpr std::uint8_t kDigitalSetting = 100;

 protected:
  enum class Spread { Absolute, Signed };

  // One block of each profile from `x` (Hz); the levels go to row 0 of
  // `levels` (none: measured only). False when the instrument failed.
  static bool SweepAnalogBlock(DigitalBuffer* levels, double x);
  static bool SweepDigitalBlock(DigitalBuffer* levels, double x, Spread spread);
  // The one pass of a slice worker: the spectrum mode, the ten blocks of
  // the slice from `slice` GHz (`block` sweeps one from its start
  // frequency), then the supply check. Marks the worker failed when the
  // instrument failed; a stop ends the pass between blocks.
  void MeasureSlice(int slice, const std::function<bool(double x)>& block);
};

// Records a whole fingerprint: from StartFrequency to StopFrequency in steps
// of 100 MHz, each step an analog and a digital block, into AnalogScan
// (150000 points) and DigitalScan (30000 points). It ends by itself.
class FingerScanThread : public FingerSweepThread {
 public:
  static constexpr double kSupplyCheckSeconds = 4.0;

  // Note the order: the stop frequency first.
  FingerScanThread(double stop, double start);

  double StartFrequency = 0;
  double StopFrequency = 0;
  std::shared_ptr<DigitalBuffer> AnalogScan;
  std::shared_ptr<DigitalBuffer> DigitalScan;

  // The number of steps from start to stop (150 for 0 to 15 GHz).
  int StepCount() const;

 protected:
  void Body() override;

 private:
  bool Init();
  bool ScanStep(double x);
};

// One 1 GHz slice of the analog profile: 10000 points from Slice GHz into
// row 0 of Buffer at points Slice x 10000 onward. It ends by itself.
class FingerAnalogThread : public FingerSweepThread {
 public:
  static constexpr int kSlicePoints = 10000;

  std::shared_ptr<DigitalBuffer> Buffer;  // may be none
  int Slice = 0;                          // 0 .. 14

 protected:
  void Body() override;
};

// One 1 GHz slice of the digital profile: 2000 points from Slice GHz at
// points Slice x 2000 onward, each the second byte minus the first, signed.
class FingerDigitalThread : public FingerSweepThread {
 public:
  static constexpr int kSlicePoints = 2000;

  std::shared_ptr<DigitalBuffer> Buffer;  // may be none
  int Slice = 0;                          // 0 .. 14

 protected:
  void Body() override;
};
