#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "src/instrument/buffers_search_tones.h"
#include "src/instrument/systemmath_tones.h"
#include "src/instrument/threads_base.h"

class DigitalBuffer;
class DoubleMatrixBase;
class FastDetectResult;
class SoundBufferBase;
class WorkerDisplay;
struct FastDetectResultItem;

// The second pass of fast detection: tunes to every candidate of the
// scan's three lists in turn (list n behind IF filter n), plays the search
// tones through the instrument's sound module while it records the
// demodulated sound, and looks for the tones in the recording. A candidate
// that carries at least three of the five tones back is confirmed and
// raises Alarm. At the end ReduceTargets (threads_fastdetect_reduce.h)
// groups what was confirmed into the three matrices of the result panels.
// It runs once and ends by itself.
//
// The constructor (screen's thread) stores the tone sequence in sound bank 0
// and sets the volume to 180, under DeviceLock. Any instrument call that
// fails, a sound transfer included, fails the thread; a failed transfer is
// never analysed. A stop request is honoured between the candidates, before
// every recording and before the supply check.
class FastDetectSearchThread : public IOThreadBase {
 public:
  static constexpr std::uint8_t kSearchVolume = 180;
  static constexpr std::uint8_t kRecheckVolume = 140;
  static constexpr std::uint32_t kConfirmingHits = 3;

  // Results of CheckPrevTone.
  enum FirstTone { kNothingHeard = 0, kFundamentalHeard = 1, kHarmonicHeard = 2 };

  FastDetectSearchThread();
  ~FastDetectSearchThread() override;

  // A peak counts when it stands this many times above the mean.
  double Threshold = 50.0;
  // Set on the first confirmation; the screen polls it.
  std::atomic<std::uint8_t> Alarm{0};
  // Candidates tuned so far.
  std::atomic<std::uint32_t> VisitCount{0};

  // Set by the screen before Resume. Result and WorkBuffer (at least 3072
  // points: row 0 the scaled recording, row 1 its spectrum) are required;
  // the matrices are filled at the end.
  std::shared_ptr<FastDetectResult> Result;
  std::shared_ptr<DigitalBuffer> WorkBuffer;
  std::shared_ptr<DoubleMatrixBase> HarmonicMatrix;
  std::shared_ptr<DoubleMatrixBase> SpacingMatrix;
  std::shared_ptr<DoubleMatrixBase> GroupMatrix;
  std::shared_ptr<WorkerDisplay> ViewDisplay;

  // The first tone of candidate `index` of list `list` (0 to 2): 1200 Hz
  // heard (FundamentalHeard), else only 2400 Hz (HarmonicHeard), else
  // nothing. A failed transfer marks the thread failed and hears nothing.
  int CheckPrevTone(int list, int index);
  // The whole sequence: ToneHits + 1 for each segment whose tone or its
  // harmonic is heard; three or more confirm the candidate and raise Alarm.
  void CheckToneSequence(int list, int index);
  void ReduceTargets();

 protected:
  void Body() override;

 private:
  void Search();
  // One candidate: tuning and view, the checks; false when the thread ends.
  bool Visit(int list, int index, const char* title);
  // Plays and records `samples` samples of the stored sequence into a
  // zeroed buffer; null when a stop request came before (a recording
  // lasts as long as its sound), or (thread failed) when a transfer failed.
  std::unique_ptr<SoundBufferBase> PlayAndRecord(int samples);
  // The peak bin of one recorded segment, shown in WorkBuffer.
  int AnalyseSegment(const std::uint16_t* segment);
  FastDetectResultItem* Item(int list, int index) const;

  TonePeakFinder finder_;
};
