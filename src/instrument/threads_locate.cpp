// The locating threads' shared conventions (beep, key, probe clock) and the
// analog field-locate thread.
#include "src/instrument/threads_locate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/locale_format.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_sound.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {

// I2C address read for the instrument's key; kKeyBit picks the key out of the byte read.
constexpr std::uint8_t kKeyPort = 0x20;
constexpr std::uint8_t kKeyBit = 0x40;  // clear while the key is pressed
constexpr std::uint8_t kProbePot = 0x2C;
constexpr int kKeyReleaseReads = 1000;

constexpr int kBeepSamples = 3072;
constexpr double kBeepHz = 800.0;
constexpr int kBeepRamp = 256;
// 3072 / 128 = 24 blocks, the length handed to SetValue142 when the beep is played.
constexpr std::uint8_t kBeepBlocks = kBeepSamples / 128;

constexpr std::uint16_t kLocateOutputs = 135;
constexpr std::uint16_t kBeepOutputs = 131;
constexpr std::uint8_t kLocateVolume = 140;
constexpr std::uint8_t kBeepVolume = 180;
constexpr std::uint8_t kAfterBeepVolume = 100;

constexpr std::uint8_t kHighBandBits = 101;
constexpr std::uint8_t kLowBandBits = 2;
constexpr std::uint8_t kFieldFilter = 3;
constexpr double kSupplySeconds = 2.0;

constexpr double kTopLevel = 150.0;
constexpr double kWindowHalf = 5.0;
constexpr double kReferenceLift = 10.0;
constexpr double kFullLevel = 160.0;
// The range used when the reference is at or above kFullLevel.
constexpr double kSmallestRange = 0.1;

}  // namespace

// --- shared conventions ---------------------------------------------------

bool LocateThread::StoreBeep() {
  // The tone is built, faded in and out over 256 samples each, ended with EndAtCentre and
  // byte-exchanged, then stored in one locked call.
  SoundBufferBase beep(kBeepSamples);
  beep.CreateSinus2205(kBeepHz);
  beep.RampUp(kBeepRamp);
  beep.RampDown(kBeepRamp);
  beep.EndAtCentre();
  beep.ExchangeBytes();
  return Locked([&] { return Hardware->StoreSound(&beep, 0, 0); });
}

bool LocateThread::SetOutputs() {
  return Locked([] {
    return Hardware->SetFrontEnd(true, true, true, false, false, true, true) &&
           Hardware->WriteControlExpander(kLocateOutputs) && Hardware->SetVolume(kLocateVolume);
  });
}

bool LocateThread::Beep() {
  // All six calls run under one lock, so no other hardware call falls between raising the volume
  // and restoring the locate outputs. && stops at the first failing call.
  return Locked([] {
    return Hardware->WriteControlExpander(kBeepOutputs) && Hardware->SetVolume(kBeepVolume) &&
           Hardware->SetValue142(0, kBeepBlocks, 0) && Hardware->SetVolume(kAfterBeepVolume) &&
           Hardware->WriteControlExpander(kLocateOutputs) && Hardware->SetVolume(kLocateVolume);
  });
}

bool LocateThread::WriteClock(int value) {
  // E.g. 200 becomes 170 and -5 becomes 0. ClockValue is updated before the write, whether or not
  // the write succeeds.
  value = std::clamp(value, 0, kSlowestClock);
  ClockValue.store(value, std::memory_order_relaxed);
  return Locked([&] { return Hardware->WritePotRegister(kProbePot, true, static_cast<std::uint8_t>(value)); });
}

bool LocateThread::WaitForKeyRelease() {
  // Reads happen only while the last read saw the key pressed. The loop ends on release, after
  // 1000 reads or at a stop, and returns true in all three cases.
  for (int read = 0; read < kKeyReleaseReads && KeyPressed.load() && !Terminated(); ++read) {
    std::uint8_t port = 0;
    if (!Locked([&] { return Hardware->I2CReadByte(kKeyPort, &port); })) return false;
    KeyPressed.store((port & kKeyBit) == 0);
  }
  return true;
}

bool LocateThread::CheckKey() {
  std::uint8_t port = 0;
  if (!Locked([&] { return Hardware->I2CReadByte(kKeyPort, &port); })) return false;
  const bool pressed = (port & kKeyBit) == 0;
  KeyPressed.store(pressed);
  if (!pressed) return true;
  // The recalibration request is set before the beep, so it stands even if the beep fails.
  Recalibrate.store(true);
  return Beep();
}

// --- analog field locate -----------------------------------------------------

FieldLocateThread::FieldLocateThread() { Hardware->StartTimer(); }

FieldLocateThread::~FieldLocateThread() = default;

int FieldLocateThread::ClockFromLevel(double level, double reference) {
  // Example: reference 100 gives range 60. Level 130 gives excess 30 and 170 - 30 / 60 x 170 = 85.
  // A level at or below 100 gives 170, and one at 160 or above gives 0. The negated test also
  // sends NaN to range 0.1.
  double range = kFullLevel - reference;
  if (!(range > 0)) range = kSmallestRange;
  const double excess = std::max(level - reference, 0.0);
  // A level far above the reference would take the value below 0: the
  // clock stops at its fastest.
  const double value = std::clamp(kSlowestClock - excess / range * kSlowestClock, 0.0, double{kSlowestClock});
  return static_cast<int>(value);
}

double FieldLocateThread::MeanLevel(const float* levels, int n) {
  // n must exceed 260. The sum of the 121 levels is multiplied by 1/121.
  if (n <= kLevelLast) return 0.0;
  double sum = 0;
  for (int i = kLevelFirst; i <= kLevelLast; ++i) sum += levels[i];
  return sum * (1.0 / (kLevelLast - kLevelFirst + 1));
}

void FieldLocateThread::Body() {
  GuardFatal("FieldLocateThread::Execute", [&] {
    CheckSetup();
    // Sweep casts the point count to 16 bits, so counts of 0 or above 65535 end the thread without
    // an error.
    if (!Buffer || Buffer->Count == 0 || Buffer->Count > UINT16_MAX) return;
    if (!StoreBeep() || !Init()) {
      SetError("FieldLocateThread::Init");
      return;
    }
    const int n = static_cast<int>(Buffer->Count);
    bytes_.assign(static_cast<std::size_t>(n), 0);
    levels_.assign(static_cast<std::size_t>(n), 0.0f);
    rows_ = locate::TrackingRows(n);
    // The first gain set-up runs before the loop, so Reference holds a value before the first
    // clock write.
    if (!AdjustAttenuation()) return;
    while (!Terminated()) {
      if (!Sweep()) return;
      // exchange clears the request, so one key press gives one gain set-up.
      if (Recalibrate.exchange(false) && !AdjustAttenuation()) return;
      // The key is first waited out, then the clock is written, then the key is read again. A key
      // still held after 1000 reads counts as a new press.
      if (!WaitForKeyRelease() || !SetClockFromLevel() || !CheckKey()) {
        SetError("FieldLocateThread: key or clock");
        return;
      }
      if (!CheckSupplyWhenDue(kSupplySeconds)) {
        SetError("FieldLocateThread: supply");
        return;
      }
      Passes.fetch_add(1);
    }
  });
}

bool FieldLocateThread::Init() {
  const double centre = Center.load();
  // SetOutputs takes the lock itself, so it runs before the locked set-up. The band bits follow
  // which side of kBandEdge the centre lies on.
  return SetOutputs() && Locked([&] {
           return Hardware->InitSpectrumMode() &&
                  Hardware->SetControlBits(centre > kBandEdge ? kHighBandBits : kLowBandBits) &&
                  Hardware->SelectIfFilter(kFieldFilter);
         });
}

bool FieldLocateThread::Sweep() {
  return GuardFatal("FieldLocateThread::Sweep", [&] {
    const int n = static_cast<int>(bytes_.size());
    const bool tracking = Tracking.load(std::memory_order_acquire);
    // With tracking off, the centre returns to StartCenter before every sweep.
    if (!tracking) Center.store(StartCenter);
    const double centre = Center.load();
    // E.g. 400 points at 100 MHz start at 100 MHz - 400 x 5 kHz = 98 MHz and reach 102 MHz.
    const double start = centre - n * 0.5 * kStep;
    const std::uint8_t attenuation = Attenuation.load();
    const bool swept = Locked([&] {
      return Hardware->SetAttenuator(attenuation) &&
             Hardware->Sweep(static_cast<std::uint16_t>(n), 0, bytes_.data(), kStep, start);
    });
    if (!swept) {
      SetError("FieldLocateThread::Sweep");
      return false;
    }
    std::copy(bytes_.begin(), bytes_.end(), levels_.begin());
    rows_.Smooth(levels_.data());
    rows_.ClearMarks();
    // AutoTracking moves Center for the next sweep. This sweep's centre value is kept for the axis
    // texts below.
    if (tracking) AutoTracking();
    CalcLevel();
    Locked([&] {
      Buffer->Copy(levels_.data(), locate::kLevelsRow, 1.0f);
      Buffer->Copy(rows_.Smoothed.data(), locate::kSmoothedRow, 1.0f);
      Buffer->Copy(rows_.Threshold.data(), locate::kThresholdRow, 1.0f);
      Buffer->Copy(rows_.Marks.data(), locate::kMarksRow, 1.0f);
      Buffer->Copy(rows_.RunMiddles.data(), locate::kRunMiddlesRow, 1.0f);
    });
    if (Display) {
      // The texts follow the swept window, centre +- n x 5 kHz.
      const double mhz = centre / 1e6, half = n * 0.5 * kStep / 1e6;
      Display->SetAxisTexts(platform::FixedToText(mhz - half, 1), platform::FixedToText(mhz, 3),
                            platform::FixedToText(mhz + half, 1));
    }
    return true;
  });
}

void FieldLocateThread::AutoTracking() {
  GuardFatal("FieldLocateThread::AutoTracking", [&] {
    rows_.MarkRuns();
    const int found = rows_.NearestRunMiddle();
    if (found < 0) {
      Center.store(StartCenter);
    } else {
      // E.g. 400 points with the nearest run middle at 220: the centre moves by (220 - 200) x 10
      // kHz = 200 kHz. With no run found, it goes back to StartCenter.
      Center.store(Center.load() + (found - rows_.Points() / 2) * kStep);
    }
  });
}

void FieldLocateThread::CalcLevel() {
  GuardFatal("FieldLocateThread::CalcLevel", [&] {
    float lowest = 255.0f;
    // Because the search starts at 255, an empty smoothed row leaves the floor at 255.
    for (float level : rows_.Smoothed) lowest = std::min(lowest, level);
    Floor.store(lowest);
    // The level comes from the raw levels, while the floor comes from the smoothed row.
    Level.store(MeanLevel(levels_.data(), static_cast<int>(levels_.size())));
  });
}

bool FieldLocateThread::AdjustAttenuation() {
  GainSearches.fetch_add(1);
  // This first sweep at the current attenuation sets the Floor and Level the search starts from;
  // the target is not recomputed afterwards.
  if (!Sweep()) return false;
  // E.g. floor 50 gives target 100 and the open window 95 to 105.
  const double target = Floor.load() + (kTopLevel - Floor.load()) * 0.5;
  const double low = target - kWindowHalf, high = target + kWindowHalf;
  // Bisection over the attenuator's steps: too strong a level needs more
  // attenuation, too weak a level less. Each step halves the steps left, so
  // the search ends after at most six sweeps.
  int lowest = 0, highest = kMaxAttenuation;
  int attenuation = Attenuation.load();
  while (!Terminated()) {
    const double level = Level.load();
    if (level > low && level < high) break;
    if (level >= high) {
      lowest = attenuation + 1;
    } else {
      highest = attenuation - 1;
    }
    if (lowest > highest) break;
    // The upper midpoint. From 0, a level too high gives lowest 1, highest 31 and attenuation 16;
    // a level then too low gives highest 15 and attenuation 8.
    attenuation = (lowest + highest + 1) / 2;
    Attenuation.store(static_cast<std::uint8_t>(attenuation));
    if (!Sweep()) return false;
  }
  // A stop ends the set-up without taking a new reference.
  if (Terminated()) return true;
  // One more sweep at the chosen attenuation gives the level the reference is taken from; the
  // reference is set 10 above it.
  if (!Sweep()) return false;
  Reference.store(Level.load() + kReferenceLift);
  return true;
}

bool FieldLocateThread::SetClockFromLevel() { return WriteClock(ClockFromLevel(Level.load(), Reference.load())); }
