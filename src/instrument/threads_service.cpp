/*
 * Holds the worker loops of four service threads. ADCheckThread reads samples from each A/D input
 * that has a buffer. FilterCheckThreadV2 sweeps each IF filter across the start-stop range.
 * SweepAModeThread sweeps a range in blocks and, on request, retunes to a new span around a fixed
 * centre. FFTTestThread records samples and shows them with their spectrum. Each runs until
 * terminated, makes its hardware calls and buffer writes inside Locked, and ends with SetError
 * when a hardware call fails.
 */
#include "src/instrument/threads_service.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "src/instrument/buffers_scaling.h"
#include "src/instrument/fft_buffers.h"
#include "src/instrument/inout_iocontrol.h"

namespace {
constexpr double kZoomCentre = 27.3e6;
constexpr int kZoomPauses = 5;
constexpr unsigned kZoomPauseMs = 30;
constexpr unsigned kIdleTurnMs = 10;
constexpr int kSamplesPerBlock = 128;
constexpr int kLowestShownBin = 15;
constexpr float kLowestTop = 220.0f;
}  // namespace

// --- A/D inputs ----------------------------------------------------------

void ADCheckThread::Body() {
  CheckSetup();
  std::array<std::uint8_t, kSamples> bytes{};
  while (!Terminated()) {
    for (int input = 0; input < kInputs; ++input) {
      const std::shared_ptr<NormalBuffer>& buffer = Buffers[input];
      if (!buffer) continue;
      if (!Locked([&] { return Hardware->SelectChannel(static_cast<std::uint8_t>(input)); }) ||
          !Locked([&] { return Hardware->ReadBytes(kSamples, bytes.data()); })) {
        SetError("");
        return;
      }
      Locked([&] {
        for (int i = 0; i < kSamples; ++i) buffer->SetAt(i, bytes[i]);
      });
      if (Terminated()) return;
    }
    // With no buffer set at all the loop would spin, so it pauses each turn instead.
    if (std::none_of(Buffers.begin(), Buffers.end(), [](const auto& b) { return b != nullptr; }))
      PauseFor(kIdleTurnMs);
  }
}

// --- IF filters ----------------------------------------------------------

void FilterCheckThreadV2::Body() {
  CheckSetup();
  // Module 1 sweeps in mode 3 on channel 1; any other module uses mode 2 on channel 0.
  const std::uint8_t mode = Module == 1 ? 3 : 2;
  if (!Locked([&] { return Hardware->SelectChannel(Module == 1 ? 1 : 0); })) {
    SetError("");
    return;
  }
  while (!Terminated()) {
    for (int k = 0; k < kFilters; ++k) {
      if (!SweepFilter(k, mode)) {
        SetError("");
        return;
      }
      if (Terminated()) return;
    }
  }
}

bool FilterCheckThreadV2::SweepFilter(int k, std::uint8_t mode) {
  const std::shared_ptr<NormalBuffer>& buffer = Buffers[k];
  // A missing buffer or one of more points than a sweep takes is skipped.
  const std::uint32_t count = buffer ? Locked([&] { return buffer->Count; }) : 0;
  if (count == 0 || count > 255) return true;
  // For example, a 10 MHz span over 200 points gives a 50 kHz step.
  const double step = (StopFrequency - StartFrequency) / count;
  if (!Locked([&] { return Hardware->SetIfFilterSwitch(static_cast<std::uint8_t>(k), Module); })) return false;
  return Locked([&] {
    std::array<std::uint8_t, 255> bytes{};
    double end = 0;
    const bool swept = Hardware->Sweep(static_cast<std::uint8_t>(count), SweepSetting, StartFrequency, step,
                                       kDdsClock, mode, end, bytes.data());
    // The bytes are scaled and stored even when the sweep failed; the failure is still returned
    // and ends the thread.
    ScaleRawLevels(bytes.data(), count);
    for (std::uint32_t i = 0; i < count; ++i) buffer->SetAt(static_cast<int>(i), bytes[i]);
    return swept;
  });
}

// --- A-mode sweep --------------------------------------------------------

void SweepAModeThread::Body() {
  CheckSetup();
  // An unusable range or step, including a step as wide as the span, ends the thread without an
  // error.
  if (!Levels || !(StartFrequency < StopFrequency) || !(StepFrequency > 0) ||
      StepFrequency >= StopFrequency - StartFrequency) {
    return;
  }
  // Truncated toward zero: for example, a 1 MHz span at a 10 kHz step gives 100 points.
  const int points = static_cast<int>((StopFrequency - StartFrequency) / StepFrequency);
  // Read once; ApplyZoom changes only the range, not the buffer's length, and points beyond it are
  // swept but not stored.
  const int count = Locked([&] { return static_cast<int>(Levels->Count); });
  while (!Terminated()) {
    if (!Locked([&] { return Hardware->SelectChannel(UseChannel1.load() ? 1 : 0); })) {
      SetError("");
      return;
    }
    if (!SweepBlocks(points, count)) return;
    // The retune is applied only after SweepBlocks has left the pass, followed by five 30 ms
    // pauses before the new range is swept.
    if (RetuneRequest.load(std::memory_order_acquire)) {
      ApplyZoom();
      for (int i = 0; i < kZoomPauses; ++i) platform::Sleep(kZoomPauseMs);
    }
  }
}

bool SweepAModeThread::SweepBlocks(int points, int count) {
  // There are points / kBlock + 1 blocks, the last holding points % kBlock. When points is a
  // multiple of kBlock that last block is empty and ends the pass at n == 0.
  const int blocks = points / kBlock + 1;
  for (int block = 0; block < blocks; ++block) {
    if (Terminated()) return false;
    const int n = block + 1 < blocks ? kBlock : points % kBlock;
    // A pending retune abandons the rest of the pass so Body can apply it.
    if (n == 0 || RetuneRequest.load(std::memory_order_acquire)) return true;
    const std::uint8_t mode = UseChannel1.load() ? 5 : 4;
    const double start = StartFrequency + StepFrequency * kBlock * block;
    bytes_.fill(0);
    const bool swept = Locked([&] {
      double end = 0;
      if (!Hardware->SweepWide(static_cast<std::uint16_t>(n), SweepSetting, start, StepFrequency, kDdsClock, mode,
                               end, bytes_.data())) {
        return false;
      }
      ScaleRawLevels(bytes_.data(), static_cast<std::size_t>(std::min(n, kBlock)));
      return true;
    });
    if (!swept) {
      SetError("");
      return false;
    }
    // A retune raised during this block's sweep drops its bytes, since they belong to the old
    // range.
    if (RetuneRequest.load(std::memory_order_acquire)) return true;
    Locked([&] {
      for (int i = 0; i < kBlock && kBlock * block + i < count; ++i) Levels->SetAt(kBlock * block + i, bytes_[i]);
    });
  }
  return true;
}

void SweepAModeThread::ApplyZoom() {
  // The range, the step and the buffer's axis change in one hold, and the request is cleared in
  // that same hold.
  Locked([&] {
    const double span = NewSpan.load();
    StartFrequency = kZoomCentre - span / 2;
    StopFrequency = kZoomCentre + span / 2;
    StepFrequency = NewStep.load();
    Levels->SetRange(static_cast<float>(StartFrequency), static_cast<float>(StopFrequency), 0.0f, 255.0f);
    RetuneRequest.store(false, std::memory_order_release);
  });
}

// --- Sound record and spectrum -------------------------------------------

void FFTTestThread::Body() {
  while (!Terminated()) {
    if (!Spectrum) {
      PauseFor(kIdleTurnMs);
      continue;
    }
    if (!RecordAndShow()) {
      SetError("");
      return;
    }
  }
}

bool FFTTestThread::RecordAndShow() {
  const int n = SampleCount;
  // Whole blocks that hold the n samples (the last one read in part).
  const int blocks = n > 0 ? (n + kSamplesPerBlock - 1) / kSamplesPerBlock : 0;
  if (blocks <= 0 || blocks > 255) return false;
  if (!Locked([&] { return Hardware->SetValue142(0, static_cast<std::uint8_t>(blocks), 0); })) return false;
  // Two bytes per sample for every whole block, so the last block's unused samples are read too.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(blocks) * kSamplesPerBlock * 2);
  if (!Locked([&] { return Hardware->ReadAD0Blocks(bytes.data(), 0, static_cast<std::uint8_t>(blocks), 0); }))
    return false;
  // The instrument's memory keeps the high byte of each sample first.
  std::vector<double> samples(static_cast<std::size_t>(n));
  // For example, bytes 0x12 then 0x34 give 0x1234 = 4660.
  for (int i = 0; i < n; ++i) samples[i] = (bytes[2 * i] << 8) | bytes[2 * i + 1];

  FFTBuffer fft(n);
  fft.Compute(samples.data(), true);
  float top = 0.0f;
  // The top is the largest magnitude from bin 15 up, raised to at least 220, so the lowest bins
  // and a quiet signal do not set the scale.
  for (int k = kLowestShownBin; k < n / 2; ++k) top = std::max(top, static_cast<float>(fft.GetValue(k)));
  top = std::max(top, kLowestTop);
  Locked([&] {
    if (Signal) {
      // Samples are two bytes wide, hence the 0 to 65536 range.
      Signal->SetRange(0.0f, static_cast<float>(n), 0.0f, 65536.0f);
      for (int i = 0; i < n; ++i) Signal->SetAt(i, static_cast<float>(samples[i]));
    }
    for (int k = 0; k < n / 2; ++k) Spectrum->SetAt(k, static_cast<float>(fft.GetValue(k)));
    Spectrum->SetRange(0.0f, static_cast<float>(n / 2), 0.0f, top);
  });
  return true;
}
