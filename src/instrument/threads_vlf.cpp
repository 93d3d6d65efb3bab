// The VLF sweep worker: measuring passes, requests, and the search for the
// tones a VLF transmitter carries back.
#include "src/instrument/threads_vlf.h"

#include <algorithm>

#include "src/instrument/buffers_search_tones.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads_vlf_peaks.h"
#include "src/services/log.h"

namespace {
constexpr std::uint8_t kSweepSetting = 10;
constexpr std::uint8_t kSweptDds = 4;
constexpr double kSupplyCheckSeconds = 2.0;
constexpr std::uint8_t kFrontEndPort = 0x70;
constexpr std::uint16_t kSearchOutputs = 131;
constexpr std::uint16_t kOutputsOff = 128;
// Sound moves in blocks of 128 samples: one tone is kToneBlocks blocks, and the whole sequence is
// kSearchToneCount times that.
constexpr std::uint8_t kToneBlocks = kSearchToneSamples / 128;
constexpr std::uint8_t kSequenceBlocks = kSearchToneCount * kToneBlocks;
constexpr int kToneCountToConfirm = 3;

// The front end as the search and the speaker want it.
bool SetFrontEndForSpeaker() { return Hardware->SetFrontEnd(true, true, true, false, false, true, true); }
}  // namespace

SweepVlfThread::SweepVlfThread() {
  Hardware->StartTimer();
  // A failed store only records the error here; Body checks Failed and returns before switching
  // the instrument into VLF mode.
  if (!GuardFatal("SweepVlfThread::SweepVlfThread", StoreSearchTones)) SetError("SweepVlfThread: search tones");
}

SweepVlfThread::~SweepVlfThread() = default;

void SweepVlfThread::Body() {
  // Without Buffer there is no row to write, so the worker ends before touching the hardware.
  if (!Buffer || Failed.load()) return;
  if (!Locked([] { return Hardware->SetSwitch26(true) && Hardware->InitLowFrequencyMode(); })) {
    SetError("SweepVlfThread: VLF mode");
    return;
  }
  while (!Terminated()) {
    // Each pass either serves one request or measures; the first failed pass ends the thread.
    if (!RunPass()) return;
  }
}

SweepVlfThread::Request SweepVlfThread::TakeNextRequest(std::uint8_t& volume, double& value) {
  const auto gate = EnterRequestGate();
  // Returning on the first raised flag leaves the others raised, so they are served in later
  // passes.
  if (TakeRequest(VolumeRequest)) {
    volume = Volume.load(std::memory_order_relaxed);
    return Request::kVolume;
  }
  if (TakeRequest(RetuneRequest)) {
    value = Center.load(std::memory_order_relaxed);
    return Request::kRetune;
  }
  if (TakeRequest(SpanRequest)) {
    value = NewSpan.load(std::memory_order_relaxed);
    return Request::kSpan;
  }
  return Request::kNone;
}

bool SweepVlfThread::RunPass() {
  std::uint8_t volume = 0;
  double value = 0;
  switch (TakeNextRequest(volume, value)) {
    case Request::kVolume:
      if (Locked([&] { return Hardware->SetVolume(volume); })) return true;
      SetError("SweepVlfThread::ApplyVolume");
      return false;
    case Request::kRetune:
      if (Locked([&] { return Hardware->SetDds5(value); })) return true;
      SetError("SweepVlfThread::Retune");
      return false;
    case Request::kSpan:
      // Only Span changes; the sweep keeps its fixed 500 points of 10 kHz.
      Span.store(value);
      return true;
    case Request::kNone:
      break;
  }
  // A pass that served a request does not measure.
  return Measure();
}

bool SweepVlfThread::Measure() {
  double end = 0;
  if (!Locked([&] {
        return Hardware->SweepWide(kPoints, kSweepSetting, kVlfOffsetHz, kStepHz, kDdsClock, kSweptDds, end,
                                   bytes_.data());
      })) {
    SetError("SweepVlfThread: sweep");
    return false;
  }
  WriteSweep();
  // Incremented only after WriteSweep has filled row 0 for this sweep.
  SweepCount.fetch_add(1, std::memory_order_release);
  if (TakeRequest(SearchRequest)) {
    // The volume goes to 0 after every finished search, including one with no peaks. SearchCount
    // also counts a failed search before the thread ends.
    const bool searched = Autodetect() && Locked([] { return Hardware->SetVolume(0); });
    SearchCount.fetch_add(1, std::memory_order_release);
    if (!searched) {
      SetError("SweepVlfThread::Autodetect");
      return false;
    }
  }
  // After the sweep and any search come sound, front end and supply, in that order; the first
  // failure ends the thread with its own error.
  if (!ProcessSoundFFT()) {
    SetError("SweepVlfThread::ProcessSoundFFT");
    return false;
  }
  if (!CheckFrontEnd()) {
    SetError("SweepVlfThread::CheckFrontEnd");
    return false;
  }
  if (!CheckSupplyWhenDue(kSupplyCheckSeconds)) {
    SetError("SweepVlfThread: supply");
    return false;
  }
  return true;
}

void SweepVlfThread::WriteSweep() {
  int sum = 0;
  Locked([&] {
    float* levels = Buffer->Rows[vlfpeaks::kSweepRow];
    // Writes are limited to Buffer->Count, while the mean below always uses all 500 bytes.
    const int n = std::min<int>(kPoints, static_cast<int>(Buffer->Count));
    // The levels use the previous sweep's mean, so the first sweep is compared against 0.
    for (int i = 0; i < n; ++i) levels[i] = vlfpeaks::NormalisedLevel(bytes_[i], MeanLevel);
  });
  for (std::uint8_t byte : bytes_) sum += byte;
  // Example: 500 bytes summing to 40 250 give MeanLevel 80, since integer division drops the .5.
  MeanLevel = sum / kPoints;
}

// --- the search --------------------------------------------------------------

bool SweepVlfThread::Autodetect() {
  // PeakList is replaced on every search; with no peaks the instrument is left as it is and the
  // search counts as done.
  Locked([&] { PeakList = vlfpeaks::FindPeaks(*Buffer); });
  if (PeakList.empty()) return true;
  if (!Locked([] {
        return SetFrontEndForSpeaker() && Hardware->WriteControlExpander(kSearchOutputs) &&
               Hardware->SetVolume(kSearchVolume);
      })) {
    return false;
  }
  for (int point : PeakList) {
    // A stop ends the search after the peak under test; the instrument is
    // put back all the same.
    if (Terminated()) break;
    if (!TestPeak(point)) return false;
  }
  // Reached after the last peak or after a stop, so no tested-point mark stays on screen.
  Locked([&] { Buffer->Clear(vlfpeaks::kTestedRow); });
  return Locked([] {
    return Hardware->RampVolumeDown(kSearchVolume) && SetFrontEndForSpeaker() &&
           Hardware->WriteControlExpander(kOutputsOff);
  });
}

bool SweepVlfThread::TestPeak(int point) {
  // Point 250 gives 250 × 10 kHz + 25.3 MHz = 27.8 MHz; DDS 5 and DDS 4 are both tuned there.
  const double frequency = point * kStepHz + kVlfOffsetHz;
  if (!Locked([&] { return Hardware->SetDds5(frequency) && Hardware->SetDds4(frequency); })) return false;
  Locked([&] {
    Buffer->Clear(vlfpeaks::kTestedRow);
    Buffer->SetAt(vlfpeaks::kTestedRow, point, vlfpeaks::kMark);
  });
  bool heard = false;
  if (!Vorton(heard)) return false;
  // A peak whose first tone is not heard is passed over without playing the whole sequence.
  if (!heard) return true;
  bool confirmed = false;
  if (!CheckSearchTones(confirmed)) return false;
  if (confirmed) Locked([&] { vlfpeaks::MarkTransmitter(*Buffer, point); });
  return true;
}

bool SweepVlfThread::PlayAndRecord(SoundBufferBase& sound, std::uint8_t blocks) {
  // The play setting and the read happen in one hold of the lock; the byte exchange comes after
  // it.
  if (!Locked([&] { return Hardware->SetValue142(0, blocks, 0) && Hardware->ReadSoundAD0(&sound, 0, 0); }))
    return false;
  sound.ExchangeBytes();
  return true;
}

int SweepVlfThread::TonePeak(const std::uint16_t* segment) {
  // Callers reach this only with SoundView set. The finder's levels and spectrum from this Find
  // are copied into SoundView rows 0 and 1.
  const int peak = finder_.Find(segment, ToneThreshold);
  Locked([&] {
    const auto& levels = finder_.Levels();
    const auto& spectrum = finder_.Spectrum();
    for (int k = 0; k < static_cast<int>(levels.size()); ++k) SoundView->SetAt(0, k, levels[k]);
    for (int m = 0; m < static_cast<int>(spectrum.size()); ++m) SoundView->SetAt(1, m, spectrum[m]);
  });
  return peak;
}

bool SweepVlfThread::Vorton(bool& heard) {
  heard = false;
  // Without SoundView no tone is tested, so heard stays false and the peak is left unconfirmed.
  if (!SoundView) return true;
  return GuardFatal("SweepVlfThread::Vorton", [&] {
    SoundBufferBase sound(kSearchToneSamples);
    if (!PlayAndRecord(sound, kToneBlocks)) return false;
    heard = ToneHeard(TonePeak(sound.Samples.get()), kFirstSearchToneHz);
    return true;
  });
}

bool SweepVlfThread::CheckSearchTones(bool& confirmed) {
  confirmed = false;
  if (!SoundView) return true;
  // One recording holds the whole sequence. Segment k starts at k × kSearchToneSamples and is
  // checked against SearchToneHz(k).
  SoundBufferBase sound(kSearchToneCount * kSearchToneSamples);
  if (!PlayAndRecord(sound, kSequenceBlocks)) return false;
  int tones = 0;
  for (int k = 0; k < kSearchToneCount; ++k) {
    if (ToneHeard(TonePeak(sound.Samples.get() + k * kSearchToneSamples), SearchToneHz(k))) ++tones;
  }
  // Three heard tones confirm the peak and two do not, whatever the number of tones played.
  confirmed = tones >= kToneCountToConfirm;
  return true;
}

// --- sound and front end -----------------------------------------------------

bool SweepVlfThread::ProcessSoundFFT() {
  // Without Spectrum nothing is recorded, and the pass goes on.
  if (!Spectrum) return true;
  return GuardFatal("SweepVLFThread::ProcessSoundFFT", [&] {
    if (!Locked([&] { return recorder_.Record(SoundBank); })) return false;
    // The screen empties these buffers under LevelsLock, without waiting
    // for the recording.
    LockedWrite([&] { recorder_.Write(*Spectrum, SpectrumWater.get()); });
    return true;
  });
}

bool SweepVlfThread::CheckFrontEnd() {
  return Locked([&] {
    std::uint8_t port = 0;
    if (!Hardware->I2CReadFromStart(kFrontEndPort, &port)) return false;
    // Bit 7 clear sets FrontEndInput and the input setting; for example 0x7F gives true and 0x80
    // gives false, which selects the speaker setting.
    const bool input = (port & 0x80) == 0;
    FrontEndInput.store(input, std::memory_order_relaxed);
    return input ? Hardware->SetFrontEnd(false, false, true, true, false, false, false) : SetFrontEndForSpeaker();
  });
}
