/*
 * Runs the first fast-detect pass once: a coarse sweep behind IF filter 0, ten middle segments
 * behind filter 1 and thirty fine segments behind filter 2. Each sweep is copied onto the 50 kHz
 * raw row of ScanBuffer and evaluated, and then PickPeaks fills the Result lists. Scan keeps that
 * order and stops at the first false return; an instrument failure has already called SetError by
 * then, a stop request has not. Instrument calls and buffer writes go through Locked in short
 * holds, and the alert chirp is replayed between them.
 */
#include "src/instrument/threads_fastdetect_scan.h"

#include <algorithm>

#include "platform/core/locale_format.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads_fastdetect_result.h"
#include "src/instrument/threads_worker_display.h"
#include "src/services/log.h"

namespace {

constexpr double kSupplyIntervalSeconds = 2.0;
constexpr std::uint8_t kSweepSetting = 0;
constexpr double kCoarseStepHz = 5e6;
constexpr double kMiddleStepHz = 5e5;
constexpr double kFineStepHz = 5e4;
// 3000 points of 500 kHz make 1.5 GHz, so ten middle segments span 0 to 15 GHz; 10000 points of 50
// kHz make 500 MHz, so thirty fine segments span it too.
constexpr double kMiddleSegmentHz = 1.5e9;
constexpr double kFineSegmentHz = 5e8;
// A 5 MHz coarse point covers 5e6 / 5e4 = 100 of the 50 kHz bins; a 500 kHz middle point covers
// 10.
constexpr int kCoarseSpread = 100;  // bins per coarse point
constexpr int kMiddleSpread = 10;
constexpr double kRangeMHz = 15000.0;

// The alert chirp: 3072 samples from 2000 to 700 Hz, faded in and out.
constexpr int kAlertSamples = 3072;
constexpr double kChirpFromHz = 2000.0;
constexpr double kChirpToHz = 700.0;
constexpr int kFadeSamples = 256;
// 3072 / 128 = 24, the block count ActivateVoiceControl passes to SetValue142.
constexpr std::uint8_t kAlertBlocks = kAlertSamples / 128;

}  // namespace

FastDetectScanThread::FastDetectScanThread() {
  SoundBufferBase alert(kAlertSamples);
  alert.CreateChirp(kChirpFromHz, kChirpToHz);
  alert.RampUp(kFadeSamples);
  alert.RampDown(kFadeSamples);
  alert.EndAtCentre();
  alert.ExchangeBytes();
  // Another worker may still be ending: the instrument is reached under
  // the lock. A chirp that did not reach the instrument fails the scan.
  if (!Locked([&] { return Hardware->StoreSound(&alert, 0, 0); })) SetError("FastDetectScanThread: alert sound");
  Hardware->StartTimer();
}

FastDetectScanThread::~FastDetectScanThread() = default;

std::string FastDetectScanThread::StageText() const {
  std::lock_guard lock(stageTextMutex_);
  return stageText_;
}

void FastDetectScanThread::SetStageText(std::string text) {
  std::lock_guard lock(stageTextMutex_);
  stageText_ = std::move(text);
}

void FastDetectScanThread::ActivateVoiceControl() {
  GuardFatal("FastDetectScanThread::ActivateVoiceControl",
             [&] { Locked([] { return Hardware->SetValue142(0, kAlertBlocks, 0); }); });
}

bool FastDetectScanThread::AnnounceScan() {
  if (Terminated()) return false;
  ActivateVoiceControl();
  return true;
}

template <typename Call>
bool FastDetectScanThread::Step(std::atomic<std::uint32_t>& counter, std::uint32_t add, Call call) {
  if (!Locked(call)) {
    SetError("FastDetectScanThread: instrument step");
    return false;
  }
  counter.fetch_add(add);
  return true;
}

bool FastDetectScanThread::SweepStage(std::atomic<std::uint32_t>& counter, int points, double step, double start,
                                      std::uint8_t* levels) {
  // SweepInBlocks passes each block's first point and count; its bytes go to levels + first and
  // `first` is the last Sweep argument, so the blocks fill levels[0 .. points-1] between them.
  const Swept swept = SweepInBlocks(points, kBlockPoints, [&](int first, int n) {
    return Hardware->Sweep(static_cast<std::uint16_t>(n), kSweepSetting, levels + first, step, start,
                           static_cast<std::uint32_t>(first));
  });
  // Only Swept::Failed marks the thread failed; any other result short of All (a stop between
  // blocks) returns false quietly.
  if (swept == Swept::Failed) SetError("FastDetectScanThread: instrument step");
  if (swept != Swept::All) return false;
  counter.fetch_add(1);
  return true;
}

bool FastDetectScanThread::SupplyChecked() {
  if (Terminated()) return false;
  if (CheckSupplyWhenDue(kSupplyIntervalSeconds)) return true;
  SetError("FastDetectScanThread: supply");
  return false;
}

void FastDetectScanThread::Body() {
  GuardFatal("FastDetectScanThread::Execute", [&] { Scan(); });
}

void FastDetectScanThread::Scan() {
  // Ends at once when the constructor could not store the chirp, when there is no ScanBuffer, or
  // when a stop came before the first chirp.
  if (Failed.load() || !ScanBuffer || !AnnounceScan()) return;
  Locked([&] { ScanBuffer->Clear(); });

  if (!SweepCoarse()) return;
  SetStageText("Fast Detect Stufe-2");
  // Progress1 gets 3 set-up steps + 1 sweep + this 1 + the evaluation's 1+1+1+2 = 10, the header's
  // kProgress1Total.
  Progress1.fetch_add(1);
  if (!Evaluate(fastdetect::kCoarseStage, Progress1, {false, true, true, false}, {1, 1, 1, 2})) return;

  // Progress2 gets 2+2 set-up, 10 segment sweeps and evaluation 1+2+2+1 = 20.
  if (!SweepMiddle()) return;
  if (!Evaluate(fastdetect::kMiddleStage, Progress2, {true, true, true, false}, {1, 2, 2, 1})) return;

  if (!SweepFine()) return;
  // The fine evaluation plays no chirp; Progress3 reaches 2 + 30 + 4 = 36 here and 37 after
  // PickPeaks.
  if (!Evaluate(fastdetect::kFineStage, Progress3, {false, false, false, false}, {1, 1, 1, 1})) return;
  PickPeaks();
  Progress3.fetch_add(1);
}

bool FastDetectScanThread::SweepCoarse() {
  SetStageText("Fast Detect Stufe-1");
  std::uint8_t* levels = RawLevels.data();
  if (!Step(Progress1, 1, [] { return Hardware->SelectChannel(0); }) ||
      !Step(Progress1, 1, [] { return Hardware->SetFrequency(0); }) ||
      !Step(Progress1, 1, [] { return Hardware->SelectIfFilter(0); }) ||
      !SweepStage(Progress1, kCoarsePoints, kCoarseStepHz, 0, levels)) {
    return false;
  }
  if (!AnnounceScan()) return false;
  // The supply check is due every point here, as in the middle stage once
  // per segment.
  for (int i = 0; i < kCoarsePoints; ++i) {
    // Point i fills the 100 bins centred on it: point 3 has firstBin 300 - 50 = 250 and fills bins
    // 250 to 349.
    if (!Spread(levels + i, 1, kCoarseSpread, i * kCoarseSpread - kCoarseSpread / 2) || !SupplyChecked()) return false;
  }
  ShowSegment(levels, kCoarsePoints, "Scan BW 10 MHz", 0, kRangeMHz);
  return true;
}

bool FastDetectScanThread::SweepMiddle() {
  if (!Step(Progress2, 2, [] { return Hardware->SetFrequency(0); }) ||
      !Step(Progress2, 2, [] { return Hardware->SelectIfFilter(1); }) || Terminated()) {
    return false;
  }
  std::uint8_t* levels = RawLevels.data();
  constexpr int kSegmentBins = kCoarsePoints * kMiddleSpread;
  for (int n = 0; n < kMiddleSegments; ++n) {
    // The chirp plays before segments 0, 2, 4, 6 and 8.
    if (n % 2 == 0 && !AnnounceScan()) return false;
    SetStageText("Fast Detect Stufe-3-" + std::to_string(n));
    const double start = n * kMiddleSegmentHz;
    if (!SweepStage(Progress2, kCoarsePoints, kMiddleStepHz, start, levels) ||
        !Spread(levels, kCoarsePoints, kMiddleSpread, n * kSegmentBins - kMiddleSpread / 2)) {
      return false;
    }
    ShowSegment(levels, kCoarsePoints, "Scan BW 1 MHz", start * 1e-6, kMiddleSegmentHz * 1e-6);
    if (!SupplyChecked()) return false;
  }
  return true;
}

bool FastDetectScanThread::SweepFine() {
  if (!Step(Progress3, 1, [] { return Hardware->SetFrequency(0); }) ||
      !Step(Progress3, 1, [] { return Hardware->SelectIfFilter(2); }) || Terminated()) {
    return false;
  }
  std::uint8_t* levels = RawLevels.data() + kFineOffset;
  for (int n = 0; n < kFineSegments; ++n) {
    if (n % 2 == 0 && !AnnounceScan()) return false;
    SetStageText("Fast Detect Stufe-4-" + std::to_string(n));
    const double start = n * kFineSegmentHz;
    if (!SweepStage(Progress3, kFinePoints, kFineStepHz, start, levels) ||
        !Spread(levels, kFinePoints, 1, n * kFinePoints)) {
      return false;
    }
    ShowSegment(levels, kFinePoints, "Scan BW 150 kHz", start * 1e-6, kFineSegmentHz * 1e-6);
    if (!SupplyChecked()) return false;
  }
  return true;
}

bool FastDetectScanThread::Spread(const std::uint8_t* levels, int count, int spread, int firstBin) {
  DigitalBuffer& buffer = *ScanBuffer;
  // The whole spread is one hold; the stop predicate lets SpreadOnBins leave it between bins, and
  // the buffer's Count is passed as the row length.
  return Locked([&] {
    return fastdetect::SpreadOnBins(buffer.Rows[fastdetect::kRawRow], static_cast<int>(buffer.Count), levels, count,
                                    spread, firstBin, [this] { return !Terminated(); });
  });
}

void FastDetectScanThread::ShowSegment(const std::uint8_t* levels, int count, const char* title, double startMHz,
                                       double spanMHz) {
  if (!ViewBuffer) return;
  Locked([&] {
    const int shown = std::min(count, static_cast<int>(ViewBuffer->Count));
    for (int k = 0; k < shown; ++k) ViewBuffer->Rows[0][k] = levels[k];
  });
  if (!ViewDisplay) return;
  ViewDisplay->SetWindow(0, count);
  ViewDisplay->SetTitle(title);
  // The display calls run outside the lock; the axis shows start, middle and end in MHz, e.g.
  // 3000.0, 3750.0 and 4500.0 for middle segment 2.
  ViewDisplay->SetAxisTexts(platform::FixedToText(startMHz, 1), platform::FixedToText(startMHz + spanMHz / 2, 1),
                            platform::FixedToText(startMHz + spanMHz, 1));
}

bool FastDetectScanThread::Evaluate(const fastdetect::StageRows& stage, std::atomic<std::uint32_t>& counter,
                                    const std::array<bool, fastdetect::kEvaluationSteps>& voiceBefore,
                                    const std::array<std::uint32_t, fastdetect::kEvaluationSteps>& progress) {
  for (int k = 0; k < fastdetect::kEvaluationSteps; ++k) {
    // Steps run in order 0 to kEvaluationSteps - 1, each in its own hold; only a stop before a
    // chirp asked for by voiceBefore[k] returns false.
    if (voiceBefore[k] && !AnnounceScan()) return false;
    Locked([&] { fastdetect::ApplyEvaluationStep(*ScanBuffer, stage, static_cast<fastdetect::EvaluationStep>(k)); });
    counter.fetch_add(progress[k]);
  }
  return true;
}

void FastDetectScanThread::PickPeaks() {
  if (!ScanBuffer) return;
  // Clearing first leaves each list with only this scan's run middles; list k comes from stage k
  // (0 coarse, 1 middle, 2 fine).
  if (Result) Result->Clear();
  const std::array<const fastdetect::StageRows*, 3> stages{&fastdetect::kCoarseStage, &fastdetect::kMiddleStage,
                                                           &fastdetect::kFineStage};
  for (int k = 0; k < 3; ++k) {
    Locked([&] { fastdetect::MarkRunMiddles(*ScanBuffer, *stages[k], Result ? Result->List(k) : nullptr); });
  }
}
