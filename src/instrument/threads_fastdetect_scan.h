#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "src/instrument/threads_base.h"
#include "src/instrument/threads_fastdetect_evaluation.h"

class DigitalBuffer;
class FastDetectResult;
class WorkerDisplay;

// The first pass of fast detection: sweeps 0 to 15 GHz three times, each
// time finer and behind a narrower IF filter (stage 1: 3000 steps of 5 MHz
// behind the 10 MHz filter; stage 3: ten segments of 3000 steps of 500 kHz
// behind the 1 MHz filter; stage 4: thirty segments of 10000 steps of
// 50 kHz behind the 150 kHz filter), spreads each sweep onto the scan
// buffer's 50 kHz bins, evaluates it (stage 2 is the evaluation of stage 1)
// and finally lists the middle of every run that stood out, one list per
// filter. It runs once and ends by itself.
//
// The constructor (screen's thread) stores the alert chirp in sound bank 0;
// the scan plays it now and then through the sound module's command 142 as
// the sign that a scan runs. The sweeps run in blocks and buffers and the
// display are written in short holds of DeviceLock; a stop request is
// honoured between the blocks, after every bin written and before every
// play of the chirp (a play lasts as long as the chirp).
class FastDetectScanThread : public IOThreadBase {
 public:
  static constexpr int kCoarsePoints = 3000;
  static constexpr int kFinePoints = 10000;
  static constexpr int kMiddleSegments = 10;
  static constexpr int kFineSegments = 30;
  // Points of one block of a stage's sweep: 30 ms of the instrument's time.
  static constexpr int kBlockPoints = 200;
  static constexpr std::uint32_t kProgress1Total = 10;
  static constexpr std::uint32_t kProgress2Total = 20;
  static constexpr std::uint32_t kProgress3Total = 37;

  FastDetectScanThread();
  ~FastDetectScanThread() override;

  // Set by the screen before Resume. Without ScanBuffer the thread ends at
  // once; the others are optional.
  std::shared_ptr<DigitalBuffer> ScanBuffer;  // 300000 bins, rows as above
  std::shared_ptr<FastDetectResult> Result;
  std::shared_ptr<DigitalBuffer> ViewBuffer;  // row 0: the segment just swept
  std::shared_ptr<WorkerDisplay> ViewDisplay;

  // Raised as the stages advance; they end at 10, 20 and 37.
  std::atomic<std::uint32_t> Progress1{0};
  std::atomic<std::uint32_t> Progress2{0};
  std::atomic<std::uint32_t> Progress3{0};

  // "Fast Detect Stufe-1", "-2", "Fast Detect Stufe-3-n", "Fast Detect Stufe-4-n".
  std::string StageText() const;

  // Clears Result and lists the run middles of the three mask rows.
  void PickPeaks();
  // Plays the first 24 blocks of sound bank 0 (the alert chirp); the
  // answer is not examined.
  void ActivateVoiceControl();

 protected:
  void Body() override;

 private:
  // The coarse and middle stages' level bytes at 0, the fine stage's at 3000.
  static constexpr int kFineOffset = kCoarsePoints;

  void Scan();
  bool SweepCoarse();
  bool SweepMiddle();
  bool SweepFine();
  // ActivateVoiceControl unless a stop request came (false then).
  bool AnnounceScan();
  // The evaluation of one stage: `voiceBefore` and `progress` per step;
  // false when a stop request came before one of its chirps.
  bool Evaluate(const fastdetect::StageRows& stage, std::atomic<std::uint32_t>& counter,
                const std::array<bool, fastdetect::kEvaluationSteps>& voiceBefore,
                const std::array<std::uint32_t, fastdetect::kEvaluationSteps>& progress);
  // Sweeps `points` points from `start` into `levels` in blocks, each in its
  // own hold of DeviceLock, and raises the counter; false when a stop came
  // between the blocks or the sweep failed (the thread then marked failed).
  bool SweepStage(std::atomic<std::uint32_t>& counter, int points, double step, double start,
                  std::uint8_t* levels);
  // Runs an instrument call under DeviceLock and raises the counter; a
  // failure marks the thread failed.
  template <typename Call>
  bool Step(std::atomic<std::uint32_t>& counter, std::uint32_t add, Call call);
  // Level i of `levels` into every bin of point i (points of `spread` bins,
  // the first from `firstBin`); false when a stop request came.
  bool Spread(const std::uint8_t* levels, int count, int spread, int firstBin);
  // The segment just swept on the view buffer and display.
  void ShowSegment(const std::uint8_t* levels, int count, const char* title, double startMHz, double spanMHz);
  void SetStageText(std::string text);
  // The supply check when due; false when a stop request came, or (thread
  // failed) when the check failed.
  bool SupplyChecked();

  std::array<std::uint8_t, kCoarsePoints + kFinePoints> RawLevels{};
  mutable std::mutex stageTextMutex_;
  std::string stageText_;
};
