// The fingerprint screen's live zoom.
#include "src/instrument/threads_finger_realtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/locale_format.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/systemmath_smoothing.h"

namespace {

// The analog sweep's IF start and step as passed to SweepWide; the centre itself is tuned
// separately by SetFrequency.
constexpr double kIfStartHz = 22.3e6;
constexpr double kIfStepHz = 1e4;
constexpr std::uint8_t kAnalogSetting = 5;
constexpr std::uint8_t kAnalogSweepMode = 4;
constexpr std::uint8_t kDigitalSetting = 40;
constexpr std::uint8_t kAnalogIfFilter = 2;
constexpr std::uint8_t kDigitalIfFilter = 1;
constexpr std::uint16_t kAnalogControlWord = 128;
constexpr std::uint8_t kRecordBlocks = 4;
constexpr std::uint8_t kRecordMode = 134;
constexpr float kNormalizeFloor = 0.001f;
constexpr float kSpectrumScale = 255.0f;
// Added to each stored fingerprint level before the cap at 255, so 100 becomes 120 and 240 becomes
// 255.
constexpr int kReferenceLift = 20;
constexpr int kReferenceSmoothing = 5;
// Fingerprint bins per Hz of the two profiles.
constexpr double kAnalogBinsPerHz = 1e-5;
constexpr double kDigitalBinsPerHz = 2e-6;

// Hz to MHz with three decimals, e.g. 95e6 Hz gives 95.000.
std::string MHzText(double hz) { return platform::FixedToText(hz * 1e-6, 3); }

}  // namespace

FingerRealtimeThread::FingerRealtimeThread(double centre)
    : center_(centre),
      sound_(std::make_unique<SoundBufferBase>(kSamples)),
      window_(std::make_unique<GaussWindow>(kSamples)),
      fft_(std::make_unique<FFTBufferFloat>(kSamples)) {
  Hardware->StartTimer();
}

FingerRealtimeThread::~FingerRealtimeThread() = default;

// Analog centres pass unchanged. A digital centre below 25 MHz is raised to 25 MHz, so 10 MHz
// becomes 25 MHz and its sweep starts at 0 Hz, while 100 MHz stays 100 MHz.
double FingerRealtimeThread::Reachable(double centre) const {
  if (!DigitalMode()) return centre;
  return centre > kDigitalHalfSpanHz ? centre : kDigitalHalfSpanHz;
}

void FingerRealtimeThread::Body() {
  CheckSetup();
  // Missing buffers, or a Buffer shorter than the mode's points (1000 analog, 200 digital), end
  // the thread quietly with no error set. The row copies below write Points() values.
  if (!Buffer || !Fingerprint || Buffer->Count < static_cast<std::uint32_t>(Points())) return;
  if (!Init()) {
    SetError("FingerRealtimeThread::Init");
    return;
  }
  LoadReference();
  while (!Terminated()) {
    // A retune is checked between every stage, so a new centre takes effect within one stage
    // rather than one full pass. A failed retune has already set its error.
    if (!RetuneIfRequested()) return;
    if (!Sweep()) {
      SetError("FingerRealtimeThread::Sweep");
      return;
    }
    if (!RetuneIfRequested()) return;
    if (!ProcessSound()) {
      SetError("FingerRealtimeThread::ProcessSound");
      return;
    }
    if (!RetuneIfRequested()) return;
    bool volumeRequested = false;
    std::uint8_t volume = 0;
    {
      const auto gate = EnterRequestGate();
      // The flag is taken and Volume is read inside the same gate, so the volume applied is the
      // one stored with that request.
      if ((volumeRequested = TakeRequest(VolumeRequest))) volume = Volume.load(std::memory_order_relaxed);
    }
    // A pass with a volume request skips the supply check; the check runs only on passes without
    // one.
    if (volumeRequested ? !ApplyVolume(volume) : !CheckSupplyWhenDue(kSupplyCheckSeconds)) {
      SetError(volumeRequested ? "FingerRealtimeThread::ApplyVolume" : "FingerRealtimeThread: supply");
      return;
    }
  }
}

bool FingerRealtimeThread::Init() {
  // The centre is made reachable before any hardware set-up, so every later read of CurrentCenter
  // sees the corrected value.
  center_.store(Reachable(center_.load()), std::memory_order_release);
  // The calls run in order under one lock, and && stops at the first failure. The digital mode
  // uses InitSpectrumMode; the analog mode uses InitSpectrumModeB plus the control expander.
  const bool ready = Locked([&] {
    if (DigitalMode()) {
      return Hardware->SelectChannel(0) && Hardware->InitSpectrumMode() &&
             Hardware->SelectIfFilter(kDigitalIfFilter) &&
             Hardware->SetFrontEnd(true, true, false, false, false, true, true);
    }
    return Hardware->SelectChannel(0) && Hardware->InitSpectrumModeB() && Hardware->SelectIfFilter(kAnalogIfFilter) &&
           Hardware->WriteControlExpander(kAnalogControlWord) &&
           Hardware->SetFrontEnd(true, true, true, false, false, true, true);
  });
  if (ready) ShowWindowTexts(DigitalMode() ? kDigitalHalfSpanHz : kAnalogHalfSpanHz);
  return ready;
}

// E.g. a centre of 100 MHz with the analog half span of 5 MHz shows 95.000, 100.000 and 105.000.
// Without a Display nothing is shown.
void FingerRealtimeThread::ShowWindowTexts(double halfSpanHz) {
  if (!Display) return;
  const double centre = CurrentCenter();
  Display->SetAxisTexts(MHzText(centre - halfSpanHz), MHzText(centre), MHzText(centre + halfSpanHz));
}

void FingerRealtimeThread::LoadReference() {
  const int n = Points();
  const double centre = CurrentCenter();
  // The fingerprint bin under point 0 and the bins per point.
  const bool digital = DigitalMode();
  // Example, analog at 100 MHz: first = 95e6 x 1e-5 = 950. With the default ReferenceOffset of 2,
  // points 0 to 9 read bin 952 and points 10 to 19 read bin 953, so 1000 points cover 100 bins.
  const double first = digital ? (centre - kDigitalHalfSpanHz) * kDigitalBinsPerHz
                               : (centre - kAnalogHalfSpanHz) * kAnalogBinsPerHz;
  // One point's step times the profile's bins per Hz: 10 kHz x 1e-5 = 0.1, and 250 kHz x 2e-6 =
  // 0.5.
  const double binsPerPoint = digital ? 0.5 : 0.1;
  // Sized for the analog count, the larger one; the digital mode uses only the first 200 entries.
  std::array<float, kAnalogPoints> reference{};
  std::array<float, kAnalogPoints> smoothed{};
  for (int i = 0; i < n; ++i) {
    const int bin = static_cast<int>(std::trunc(ReferenceOffset + first + binsPerPoint * i));
    const int level = digital ? Fingerprint->GetDigital(bin) : Fingerprint->GetAnalog(bin);
    reference[i] = static_cast<float>(std::min(level + kReferenceLift, 255));
  }
  SmoothFloats(reference.data(), smoothed.data(), n, kReferenceSmoothing);
  // Only n values per row are written, so a larger digital Buffer keeps whatever lies past point
  // 200.
  Locked([&] {
    std::copy_n(reference.data(), n, Buffer->Rows[2]);
    std::copy_n(smoothed.data(), n, Buffer->Rows[1]);
  });
}

bool FingerRealtimeThread::Sweep() {
  const double centre = CurrentCenter();
  if (DigitalMode()) {
    // The sweep into the thread's own bytes, then the levels handed over
    // under LevelsLock: the screen's copy never waits for the sweep.
    if (!Locked([&] {
          return Hardware->Sweep16(kDigitalPoints, kDigitalSetting, bytes_.data(), kDigitalStepHz,
                                   centre - kDigitalHalfSpanHz);
        }))
      return false;
    // Each point's level is the spread of its byte pair, e.g. bytes 30 and 45 give 15. The bytes
    // are promoted to int, so the difference can be negative before abs.
    for (int i = 0; i < kDigitalPoints; ++i) row_[i] = static_cast<float>(std::abs(bytes_[2 * i + 1] - bytes_[2 * i]));
    LockedWrite([&] {
      std::copy_n(row_.data(), kDigitalPoints, Buffer->Rows[0]);
      // The waterfall row is inserted only when the waterfall has no more than 200 columns.
      if (Waterfall && Waterfall->ColCount <= static_cast<std::uint32_t>(kDigitalPoints))
        Waterfall->Insert(row_.data(), false, kWaterfallFactor);
    });
    return true;
  }
  if (!Locked([&] {
        double end = 0;
        // SweepWide's end value is received and not used. The centre is tuned first, then the IF
        // window is swept.
        return Hardware->SetFrequency(centre) && Hardware->SweepWide(kAnalogPoints, kAnalogSetting, kIfStartHz,
                                                                     kIfStepHz, kDdsClock, kAnalogSweepMode, end,
                                                                     bytes_.data());
      }))
    return false;
  if (ReverseSweep) std::reverse(bytes_.begin(), bytes_.begin() + kAnalogPoints);
  LockedWrite([&] { std::copy_n(bytes_.begin(), kAnalogPoints, Buffer->Rows[0]); });
  return true;
}

bool FingerRealtimeThread::RetuneIfRequested() {
  // TakeRequest consumes the flag, so one request retunes once. The error is set here, and the
  // caller only returns.
  if (!TakeRequest(RetuneRequest)) return true;
  if (Retune()) return true;
  SetError("FingerRealtimeThread::Retune");
  return false;
}

bool FingerRealtimeThread::Retune() {
  // The centre is stored before LoadReference and SetFrequency run, because both read
  // CurrentCenter.
  center_.store(Reachable(NewCenter.load(std::memory_order_relaxed)), std::memory_order_release);
  LoadReference();
  const double centre = CurrentCenter();
  if (!Locked([&] { return Hardware->SetFrequency(centre); })) return false;
  ShowWindowTexts(DigitalMode() ? kDigitalHalfSpanHz : kAnalogHalfSpanHz);
  // Waterfall rows taken at the old centre are dropped, so the history starts at the new one.
  if (Waterfall) Locked([&] { Waterfall->Clear(); });
  return true;
}

bool FingerRealtimeThread::ProcessSound() {
  if (!Spectrum) return true;
  const bool recorded = Locked([&] {
    return Hardware->SetValue143(0, kRecordBlocks, kRecordMode, 0) && Hardware->ReadSoundAD0(sound_.get(), 0, 0);
  });
  if (!recorded) return false;
  sound_->ExchangeBytes();
  const std::unique_ptr<float[]> samples = sound_->CreateSignFloatBuffer();
  // A null sample buffer skips this pass's spectrum but still returns true.
  if (!samples) return true;
  fft_->Compute(samples.get(), window_->FloatTable.get());
  fft_->Normalize(kNormalizeFloor);
  const int bins = std::min<int>(kSpectrumBins, static_cast<int>(Spectrum->Count));
  Locked([&] {
    // At most 256 bins, fewer when Spectrum holds fewer; each value is scaled by 255, e.g. 0.5
    // becomes 127.5.
    for (int i = 0; i < bins; ++i) Spectrum->Rows[0][i] = fft_->Values[i] * kSpectrumScale;
  });
  return true;
}

bool FingerRealtimeThread::ApplyVolume(std::uint8_t volume) {
  // The digital mode returns success without touching the hardware, so a request it has taken is
  // dropped.
  if (DigitalMode()) return true;
  return Locked([&] { return Hardware->SetVolume(volume); });
}
