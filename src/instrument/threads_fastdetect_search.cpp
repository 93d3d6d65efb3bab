/*
 * Works through Result's three candidate lists in order, selecting IF filter n for list n; for
 * each candidate, Visit tunes the instrument, plays the stored tones and records what comes back.
 * CheckPrevTone listens for the first tone. Only when that tone or its harmonic is heard does
 * CheckToneSequence test each tone segment, counting hits into the result item and raising Alarm
 * at three. A failed instrument call ends the search through SetError, and ReduceTargets runs only
 * when every list was visited to its end.
 */
#include "src/instrument/threads_fastdetect_search.h"

#include <array>
#include <cmath>

#include "platform/core/locale_format.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/systemmath_matrix.h"
#include "src/instrument/threads_fastdetect_reduce.h"
#include "src/instrument/threads_fastdetect_result.h"
#include "src/instrument/threads_worker_display.h"
#include "src/services/log.h"

namespace {

// Segment s of a sequence recording starts at sample s x kSearchToneSamples, which holds because
// one tone fills exactly one finder segment.
static_assert(kSearchToneSamples == TonePeakFinder::kSegmentSamples, "one recorded tone is one analysed segment");

constexpr double kSupplyIntervalSeconds = 2.0;
constexpr int kSamplesPerBlock = 128;
// One bin per 50 kHz, so 1 GHz is bin 20000; the window of ±200 bins is ±10 MHz, the same as the
// axis half-span.
constexpr double kBinsPerHz = 0.00002;
constexpr double kWindowBins = 200;
constexpr double kAxisHalfSpanMHz = 10.0;
constexpr std::array<const char*, FastDetectResult::kListCount> kTitles{"Search BW 10 MHz", "Search BW 1 MHz",
                                                                          "Search BW 150 kHz"};

}  // namespace

FastDetectSearchThread::FastDetectSearchThread() {
  GuardFatal("FastDetectSearchThread::FastDetectSearchThread", [&] {
    // Another worker may still be ending: the instrument is reached under
    // the lock. Tones that did not reach the instrument fail the search.
    if (!StoreSearchTones() || !Locked([] { return Hardware->SetVolume(kSearchVolume); }))
      SetError("FastDetectSearchThread: set-up");
    Hardware->StartTimer();
  });
}

FastDetectSearchThread::~FastDetectSearchThread() = default;

void FastDetectSearchThread::Body() {
  GuardFatal("FastDetectSearchThread::Execute", [&] { Search(); });
}

void FastDetectSearchThread::Search() {
  if (Failed.load() || !Result) return;
  for (int list = 0; list < FastDetectResult::kListCount; ++list) {
    // The list index is also the IF filter number, so list 0 is searched behind filter 0 and so
    // on.
    if (!Locked([&] { return Hardware->SelectIfFilter(static_cast<std::uint8_t>(list)); })) {
      SetError("FastDetectSearchThread: IF filter");
      return;
    }
    const FastDetectResultList& items = *Result->List(list);
    for (int i = 0; i < items.Count(); ++i) {
      if (!Visit(list, i, kTitles[list])) return;
    }
  }
  ReduceTargets();
}

bool FastDetectSearchThread::Visit(int list, int index, const char* title) {
  if (Terminated()) return false;
  const double f = Item(list, index)->Frequency;
  // Tuning and the view change share one hold; VisitCount rises only once the instrument accepted
  // the frequency.
  const bool tuned = Locked([&] {
    if (!Hardware->SetFrequency(f)) return false;
    VisitCount.fetch_add(1);
    if (ViewDisplay) {
      const double bin = f * kBinsPerHz;
      ViewDisplay->SetWindow(static_cast<int>(bin - kWindowBins), static_cast<int>(bin + kWindowBins));
      ViewDisplay->SetTitle(title);
      const double mhz = f / 1e6;
      ViewDisplay->SetAxisTexts(platform::FixedToText(mhz - kAxisHalfSpanMHz, 1), platform::FixedToText(mhz, 1),
                                platform::FixedToText(mhz + kAxisHalfSpanMHz, 1));
    }
    return true;
  });
  if (!tuned) {
    SetError("FastDetectSearchThread: tuning");
    return false;
  }
  if (Terminated()) return false;

  int heard = CheckPrevTone(list, index);
  // A harmonic-only answer is checked again at volume 140, and 180 is restored even when the
  // recheck was skipped; the recheck's answer replaces the first.
  if (heard == kHarmonicHeard && !Failed.load()) {
    // Only the harmonic came back: once more, a little quieter.
    if (!Locked([] { return Hardware->SetVolume(kRecheckVolume); })) SetError("FastDetectSearchThread: volume");
    if (!Failed.load()) heard = CheckPrevTone(list, index);
    if (!Locked([] { return Hardware->SetVolume(kSearchVolume); })) SetError("FastDetectSearchThread: volume");
  }
  // Only a candidate that answered the first tone gets the longer sequence recording.
  if (heard != kNothingHeard && !Failed.load()) CheckToneSequence(list, index);
  if (Failed.load() || Terminated()) return false;
  if (!CheckSupplyWhenDue(kSupplyIntervalSeconds)) {
    SetError("FastDetectSearchThread: supply");
    return false;
  }
  return true;
}

FastDetectResultItem* FastDetectSearchThread::Item(int list, int index) const {
  const FastDetectResultList* items = Result ? Result->List(list) : nullptr;
  return items ? items->GetResult(index) : nullptr;
}

std::unique_ptr<SoundBufferBase> FastDetectSearchThread::PlayAndRecord(int samples) {
  if (Terminated()) return nullptr;
  auto sound = std::make_unique<SoundBufferBase>(samples);
  // 128 samples a block: 3072 samples would be 24 blocks.
  const auto blocks = static_cast<std::uint8_t>(samples / kSamplesPerBlock);
  // A buffer without the full sample count counts as a failed transfer; play and read share one
  // hold so no other Locked call comes between them.
  const bool recorded = sound->Count == static_cast<std::uint32_t>(samples) && Locked([&] {
    return Hardware->SetValue142(0, blocks, 0) && Hardware->ReadSoundAD0(sound.get(), 0, 0);
  });
  if (!recorded) {
    SetError("FastDetectSearchThread: sound transfer");
    return nullptr;
  }
  sound->ExchangeBytes();
  return sound;
}

int FastDetectSearchThread::AnalyseSegment(const std::uint16_t* segment) {
  // finder_ keeps the levels and spectrum of its last Find, and these are copied to rows 0 and 1
  // of WorkBuffer for the screen.
  const int peak = finder_.Find(segment, Threshold);
  Locked([&] {
    DigitalBuffer& shown = *WorkBuffer;
    const auto& levels = finder_.Levels();
    const auto& spectrum = finder_.Spectrum();
    for (std::size_t j = 0; j < levels.size(); ++j) shown.SetAt(0, static_cast<int>(j), levels[j]);
    for (std::size_t k = 0; k < spectrum.size(); ++k) shown.SetAt(1, static_cast<int>(k), spectrum[k]);
  });
  return peak;
}

int FastDetectSearchThread::CheckPrevTone(int list, int index) {
  return GuardFatal("FastDetectSearchThread::CheckPrevTone", [&]() -> int {
    FastDetectResultItem* item = Item(list, index);
    if (!WorkBuffer || item == nullptr) return kNothingHeard;
    const std::unique_ptr<SoundBufferBase> sound = PlayAndRecord(kSearchToneSamples);
    if (!sound) return kNothingHeard;
    const int peak = AnalyseSegment(sound->Samples.get());
    // Both flags are cleared first, so a recheck leaves only its own answer; the fundamental is
    // tested before the harmonic.
    item->FundamentalHeard = 0;
    item->HarmonicHeard = 0;
    if (ToneHeard(peak, kFirstSearchToneHz)) {
      item->FundamentalHeard = 1;
      return kFundamentalHeard;
    }
    if (ToneHeard(peak, 2 * kFirstSearchToneHz)) {
      item->HarmonicHeard = 1;
      return kHarmonicHeard;
    }
    return kNothingHeard;
  });
}

void FastDetectSearchThread::CheckToneSequence(int list, int index) {
  GuardFatal("FastDetectSearchThread::CheckToneSequence", [&] {
    FastDetectResultItem* item = Item(list, index);
    if (!WorkBuffer || item == nullptr) return;
    const std::unique_ptr<SoundBufferBase> sound = PlayAndRecord(kSearchToneCount * kSearchToneSamples);
    if (!sound) return;
    for (int s = 0; s < kSearchToneCount; ++s) {
      const int peak = AnalyseSegment(sound->Samples.get() + s * kSearchToneSamples);
      // ToneHits is not reset here and adds to what the item held; with hits on segments 0, 2 and
      // 3 it reaches 3 at s = 3, which confirms the candidate and raises Alarm.
      if (ToneHeard(peak, SearchToneHz(s)) || ToneHeard(peak, 2 * SearchToneHz(s))) ++item->ToneHits;
      if (item->ToneHits >= kConfirmingHits) {
        item->Confirmed = 1;
        Alarm.store(1);
      }
    }
  });
}

void FastDetectSearchThread::ReduceTargets() {
  GuardFatal("FastDetectSearchThread::ReduceTargets", [&] {
    // A missing matrix is replaced by a default-built local one dropped on return, so
    // ReduceFastDetectTargets always gets three references.
    DoubleMatrixBase unusedHarmonic, unusedSpacing, unusedGroup;
    ReduceFastDetectTargets(*Result, HarmonicMatrix ? *HarmonicMatrix : unusedHarmonic,
                            SpacingMatrix ? *SpacingMatrix : unusedSpacing, GroupMatrix ? *GroupMatrix : unusedGroup);
  });
}
