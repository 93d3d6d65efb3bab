#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/threads_base.h"
#include "src/instrument/threads_wide_bins.h"

class IOControl;

// The wide sweep family: any range of 0 to 15 GHz swept in segments of 1000
// points, every level stored into the fixed grid of 50 kHz bins
// (WideBinGrid), so one buffer of 300000 bins covers 0 to 15 GHz whatever
// the step. All variants run the pass of SweepWideThread::Body and differ in
// their start-up, their segment sweep and what they write.
class SweepWideThread : public IOThreadBase {
 public:
  static constexpr int kSegmentPoints = 1000;
  // A segment is swept in blocks of this many points, each in its own hold
  // of DeviceLock, so that a stop waits for one block at most.
  static constexpr int kBlockPoints = 200;

  SweepWideThread();

  // A new range: the three values first, then RaiseRequest(SettingsRequest).
  std::atomic<double> PendingStart{0};
  std::atomic<double> PendingStop{0};
  std::atomic<double> PendingStep{0};
  std::atomic<bool> SettingsRequest{false};
  // 0 the IF filter by band, 1 one code lower, 2 one code higher.
  std::atomic<std::uint8_t> FilterMode{0};

  // Set before Resume.
  std::uint8_t SweepSetting = 0;
  std::shared_ptr<NormalBuffer> Levels;

  // The worker's own: the active range and the filter band (0 none yet,
  // 1 steps of 1 MHz or more, 2 smaller steps).
  double StartFrequency = 0;
  double StopFrequency = 0;
  double StepFrequency = 0;
  std::uint32_t Band = 0;

 protected:
  void Body() override;

  virtual bool HasBuffers() const { return true; }
  // The set-up before the first pass; false ends the thread (marked failed).
  virtual bool StartUp();
  // One segment from f into the thread's own arrays.
  virtual Swept SweepSegment(double f);
  // One segment from f into `bytes` in blocks of kBlockPoints; the first
  // block's hold selects the input first when `selectInput` is given.
  Swept SweepBlocks(double f, std::uint8_t* bytes, bool (IOControl::*selectInput)() = nullptr);
  // Writes the last segment into the buffers (LockedWrite).
  virtual void WriteSegment(double f);
  // Between the segments; false ends the thread (terminated).
  virtual bool AfterSegment() { return true; }

  // The usual start-up steps, each in its own hold of DeviceLock.
  bool SelectChannelAndTune();
  // InitSpectrumMode, channel 0, tuning and input 1 in one hold.
  bool InitAndTune();
  // Level i into every bin of point i, and the mark range to this segment.
  void WriteBins(NormalBuffer& buffer, const std::uint8_t* levels, double f) const;
  void MarkSegment(std::atomic<float>& markStart, std::atomic<float>& markStop, double f) const;
  bool IsBinStep() const { return StepFrequency == 50000.0; }
  // Takes new settings, or else sweeps one pass over the range; false when
  // the thread ends.
  bool RunPass();

  std::array<std::uint8_t, kSegmentPoints> bytes_{};

 private:
  // Applies new settings when the screen raised them (IF filter by step and
  // FilterMode, then the range). Empty without new settings; else true once
  // applied (the pass starts again) or false when a filter switch failed
  // (the request stays raised and the thread ends).
  std::optional<bool> ApplySettings();
  bool SettingsRefused();
  bool SelectFilter(std::uint8_t code, const char* where);
};

// Inputs 2 and 3 per segment: channel 0 = input 2, channel 1 = input 3.
// Input 2's sweep and then input 3's go in blocks as the base's does, each
// selecting its input in its first block's hold. No one else selects an
// input while the worker runs, so the blocks read what one sweep of each
// input in one hold reads.
class SweepWideDiffThread : public SweepWideThread {
 public:
  std::shared_ptr<DigitalBuffer> Channels;

 protected:
  bool StartUp() override { return InitAndTune(); }
  Swept SweepSegment(double f) override;
  void WriteSegment(double f) override;

 private:
  std::array<std::uint8_t, kSegmentPoints> second_{};
};

// Channel 0 the last level per bin, channel 1 the highest since the start.
class SweepWideMaxHoldThread : public SweepWideThread {
 public:
  std::shared_ptr<DigitalBuffer> Channels;

 protected:
  bool StartUp() override;
  void WriteSegment(double f) override;
};

// As SweepWideThread, and every pass becomes one waterfall row of 1000
// columns (the later segments of a pass rewrite the newest row).
class SweepWideIntensityThread : public SweepWideThread {
 public:
  static constexpr int kColumns = kIntensityColumns;
  static constexpr float kWaterfallFactor = 0.00392f;

  std::shared_ptr<WaterfallBuffer> Waterfall;

 protected:
  void Body() override;
  bool StartUp() override { return SelectChannelAndTune(); }
  void WriteSegment(double f) override;
  // Builds the line of the range from the bins and inserts it.
  virtual void CreateIntensity(double segmentStart);

  std::array<float, kColumns> line_{};
};

