/*
 * Runs the mobile-band detector. At start, Body measures each threshold band's noise reference
 * once and builds the thresholds from it. It then loops over the bands, sweeping each into bytes_
 * and reducing that to one value per channel in values_. Those values go through the level hold,
 * which drives the band's alarm. Hardware calls and buffer writes happen inside Locked, and
 * sensitivity changes are picked up between bands. The pass count rises after each full round,
 * followed by a supply check when one is due. Any failure sets an error and ends the thread.
 */
#include "src/instrument/threads_mobil.h"

#include <algorithm>

#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/systemmath_smoothing.h"
#include "src/services/log.h"

namespace {
constexpr std::uint8_t kIfFilter = 1;
constexpr std::uint8_t kBandSetting = 0;
constexpr std::uint8_t kReferenceSetting = 50;
constexpr std::uint8_t kDectSetting = 200;
constexpr int kDectBlockChannels = 1;
constexpr int kReferenceHalfWidth = 20;
constexpr unsigned kTuneSettleMs = 10;
constexpr double kSupplyCheckSeconds = 8.0;
// The most channels of any band (GSM 1800); bytes_ holds two bytes for each of them, enough for
// the two-byte DECT sweep as well.
constexpr int kMostChannels = 375;
// Indexed by Band, so the order must match the enum.
constexpr const char* kPassNames[] = {"MobilThread::ProcessGSM900", "MobilThread::ProcessGSM1800",
                                      "MobilThread::ProcessGSM2100", "MobilThread::ProcessDect"};
}  // namespace

MobilThread::MobilThread() {
  GuardFatal("MobilThread::MobilThread", [&] {
    Hardware->StartTimer();
    for (int band = 0; band < kThresholdBands; ++band) levels_[band].assign(kBands[band].channels, 0);
    bytes_.assign(2 * kMostChannels, 0);
    values_.assign(kMostChannels, 0);
  });
}

MobilThread::~MobilThread() = default;

bool MobilThread::HoldLevels(DigitalBuffer& rows, const std::uint8_t* values, int n) {
  n = std::min(n, static_cast<int>(rows.Count));
  float* level = rows.Rows[kLevelRow];
  float* hold = rows.Rows[kHoldRow];
  const float* threshold = rows.Rows[kThresholdRow];
  bool above = false;
  for (int i = 0; i < n; ++i) {
    const int current = static_cast<int>(level[i]);
    const int value = values[i];
    if (value > current) {
      level[i] = static_cast<float>(value);
      hold[i] = kHoldPasses;
    } else {
      // For example, after a new maximum of 120 (hold 50), each lower value drops the hold by one
      // and the shown level to 119, 118 and so on. On the 50th lower pass the hold reaches 0 and
      // the live value shows.
      if (hold[i] > 0) hold[i] -= 1;
      if (hold[i] != 0)
        level[i] = static_cast<float>(current > 0 ? current - 1 : current);
      else
        level[i] = static_cast<float>(value);
    }
    if (level[i] > threshold[i]) above = true;
  }
  return above;
}

void MobilThread::SetThresholds(DigitalBuffer& rows, const std::uint8_t* reference, int n, int sensitivity) {
  n = std::min(n, static_cast<int>(rows.Count));
  // Clamped to a byte: for example, reference 230 plus sensitivity 50 gives a threshold of 255.
  for (int i = 0; i < n; ++i) rows.Rows[kThresholdRow][i] = static_cast<float>(std::min(255, reference[i] + sensitivity));
}

DigitalBuffer* MobilThread::BufferOf(Band band) const {
  const std::shared_ptr<DigitalBuffer>* buffers[] = {&BufferGSM900, &BufferGSM1800, &BufferGSM2100, &BufferDect};
  // Indexed by Band; a band whose buffer the screen left unset yields null, and ProcessBand then
  // skips it.
  return buffers[band]->get();
}

std::atomic<std::uint8_t>* MobilThread::AlarmOf(Band band) const {
  const std::shared_ptr<std::atomic<std::uint8_t>>* alarms[] = {&AlarmGSM900, &AlarmGSM1800, &AlarmGSM2100};
  // Only the three threshold bands have an alarm; DECT gets null.
  return band < kThresholdBands ? alarms[band]->get() : nullptr;
}

int MobilThread::SensitivityOf(Band band) const {
  const std::atomic<int>* sensitivities[] = {&SensitivityGSM900, &SensitivityGSM1800, &SensitivityGSM2100};
  // The array has three entries; the shown callers pass only threshold bands.
  return sensitivities[band]->load(std::memory_order_relaxed);
}

void MobilThread::Body() {
  GuardFatal("MobilThread::Execute", [&] {
    if (!Locked([] { return Hardware->InitSpectrumMode() && Hardware->SelectIfFilter(kIfFilter); }) ||
        !CreateLevelBuffers()) {
      SetError("MobilThread: set-up");
      return;
    }
    // The first thresholds use the sensitivities the screen set before Resume.
    UpdateLevelBuffers();
    while (!Terminated()) {
      for (int band = 0; band < kBandCount; ++band) {
        if (Terminated()) return;
        if (!ProcessBand(static_cast<Band>(band))) {
          SetError(kPassNames[band]);
          return;
        }
        // Checked after each band, so a new sensitivity takes effect at most one band later.
        if (TakeRequest(SensitivityChanged)) UpdateLevelBuffers();
      }
      PassCount.fetch_add(1, std::memory_order_release);
      if (!CheckSupplyWhenDue(kSupplyCheckSeconds)) {
        SetError("MobilThread: supply");
        return;
      }
    }
  });
}

bool MobilThread::CreateLevelBuffers() {
  return GuardFatal("MobilThread::CreateLevelBuffers", [&] {
    for (int band = 0; band < kThresholdBands; ++band) {
      const BandPlan& plan = kBands[band];
      if (!Locked([&] {
            return Hardware->Sweep(static_cast<std::uint16_t>(plan.channels), kReferenceSetting, bytes_.data(),
                                   plan.step, plan.start);
          })) {
        return false;
      }
      // The reference is the noise sweep taken once with the reference setting, smoothed.
      SmoothBytes(bytes_.data(), levels_[band].data(), plan.channels, kReferenceHalfWidth);
    }
    return true;
  });
}

void MobilThread::UpdateLevelBuffers() {
  Locked([&] {
    for (int band = 0; band < kThresholdBands; ++band) {
      if (DigitalBuffer* rows = BufferOf(static_cast<Band>(band)))
        SetThresholds(*rows, levels_[band].data(), kBands[band].channels, SensitivityOf(static_cast<Band>(band)));
    }
  });
}

MobilThread::Swept MobilThread::SweepBand(Band band) {
  const BandPlan& plan = kBands[band];
  const auto channels = static_cast<std::uint16_t>(plan.channels);
  // The threshold bands take one byte a channel in a single sweep under one lock hold.
  if (band != kDect) {
    if (!Locked([&] { return Hardware->Sweep(channels, kBandSetting, bytes_.data(), plan.step, plan.start); }))
      return Swept::Failed;
    std::copy_n(bytes_.begin(), plan.channels, values_.begin());
    return Swept::All;
  }
  // DECT is swept one channel at a time, two bytes per channel at offset 2 * first, so a stop can
  // end it between channels.
  const Swept swept = SweepInBlocks(plan.channels, kDectBlockChannels, [&](int first, int count) {
    return Hardware->Sweep16(static_cast<std::uint16_t>(count), kDectSetting, bytes_.data() + 2 * first, plan.step,
                             plan.start, static_cast<std::uint32_t>(first));
  });
  if (swept != Swept::All) return swept;
  // The spread of each channel: its second byte minus its first, modulo 256.
  for (int i = 0; i < plan.channels; ++i)
    values_[i] = static_cast<std::uint8_t>(bytes_[2 * i + 1] - bytes_[2 * i]);
  return Swept::All;
}

bool MobilThread::ProcessBand(Band band) {
  return GuardFatal(kPassNames[band], [&] {
    DigitalBuffer* rows = BufferOf(band);
    if (!rows) return true;
    if (!Locked([&] { return Hardware->SetFrequency(kBands[band].start); })) return false;
    // A stop during the pause ends the pass; the thread then ends.
    if (!PauseFor(kTuneSettleMs)) return true;
    const Swept swept = SweepBand(band);
    // A stopped sweep counts as success, and the thread then ends at its next Terminated check; a
    // failed sweep ends the thread with an error.
    if (swept != Swept::All) return swept == Swept::Stopped;
    std::atomic<std::uint8_t>* alarm = AlarmOf(band);
    // The alarm is cleared before the hold and set again only when a held level stands above its
    // threshold. A reader may briefly see 0 between the two stores.
    if (alarm) alarm->store(0, std::memory_order_relaxed);
    const bool above = Locked([&] { return HoldLevels(*rows, values_.data(), kBands[band].channels); });
    if (alarm && above) alarm->store(1, std::memory_order_relaxed);
    return true;
  });
}
