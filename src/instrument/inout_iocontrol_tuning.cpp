// Receiver tuning, split sweeps, oscillators and the set-up sequences of the
// measuring modes.
#include <algorithm>
#include <cmath>

#include "platform/core/main_thread.h"
#include "src/instrument/inout_iocontrol.h"

namespace {

constexpr double kHighestFrequency = 15e9;
constexpr double kIntermediateOffset = 5e9;
constexpr double kLowBandDivider = 256;
constexpr double kHighBandDivider = 512;
// Local oscillator of the high band's first point: exactly 5 GHz.
constexpr double kHighBandOscillatorStart = (kBandEdge + kIntermediateOffset) / kHighBandDivider;

// Two-byte sweeps need setting 4 or more; SplitSweep refuses lower settings.
constexpr std::uint8_t kLowestTwoByteSetting = 4;

constexpr double kOscillatorDdsCentre = 20e6;
constexpr double kOscillatorDdsScale = 0.004;
constexpr double kLowOscillator = 4.962e9;
constexpr double kHighOscillator = 5.038e9;
constexpr double kSecondIntermediate = 27.3e6;

}  // namespace

bool IOControl::SetFrequency(double frequency) {
  // Negative and NaN frequencies become 0, anything above 15 GHz becomes 15 GHz.
  const double f = frequency >= 0 ? std::min(frequency, kHighestFrequency) : 0.0;
  if (!SelectBandFor(f)) return false;
  const double divider = f > kBandEdge ? kHighBandDivider : kLowBandDivider;
  // Local oscillator at (f + 5 GHz)/divider: 2 GHz gives 7e9/256 = 27343750 Hz, 10 GHz gives
  // 15e9/512 = 29296875 Hz.
  return SetPllFrequency((f + kIntermediateOffset) / divider);
}

bool IOControl::OscillatorSweep(std::uint16_t count, std::uint8_t setting, std::uint8_t* data,
                                double oscillatorStart, double oscillatorStep, unsigned bytesPerPoint,
                                std::uint32_t firstPoint) {
  // Any bytesPerPoint other than 1 takes the 16-bit sweep.
  return bytesPerPoint == 1 ? SweepPll(count, setting, oscillatorStart, oscillatorStep, data, firstPoint)
                            : SweepPll16(count, setting, oscillatorStart, oscillatorStep, data, firstPoint);
}

bool IOControl::SplitSweep(std::uint16_t count, std::uint8_t setting, std::uint8_t* data, double step,
                           double start, unsigned bytesPerPoint, std::uint32_t firstPoint) {
  // The !(x >= 0) form also refuses NaN.
  if (count == 0 || data == nullptr || !(start >= 0) || !(step >= 0)) return false;
  if (bytesPerPoint == 2 && setting < kLowestTwoByteSetting) return false;
  // One step past the last point swept here.
  const double end = start + (static_cast<double>(firstPoint) + count) * step;
  // The sweep begins in the band of its start. A later block of it finds the
  // band where the blocks before left it: selecting the start's band again
  // would switch back and forth once a block for nothing.
  if (firstPoint == 0) SetHighBand(start > kBandEdge ? 1 : 0, false);

  // Start 1 GHz and step 1 MHz give 6e9/256 = 23437500 Hz and 3906.25 Hz a point in the low band.
  const double lowStart = (start + kIntermediateOffset) / kLowBandDivider;
  const double lowStep = step / kLowBandDivider;
  const double highStep = step / kHighBandDivider;
  // end is one step past this block's last point, so end at or below 5 GHz puts every point of the
  // block in the low band.
  if (end <= kBandEdge) {
    return SelectBandFor(start) &&
           OscillatorSweep(count, setting, data, lowStart, lowStep, bytesPerPoint, firstPoint);
  }
  // A start above the edge keeps the whole block in the high band.
  if (start > kBandEdge) {
    const double highStart = (start + kIntermediateOffset) / kHighBandDivider;
    return SelectBandFor(start) &&
           OscillatorSweep(count, setting, data, highStart, highStep, bytesPerPoint, firstPoint);
  }
  // The sweep crosses 5 GHz: the points below the edge in the low band, the
  // rest from exactly 5 GHz in the high band.
  const auto belowEdge = static_cast<std::uint32_t>(std::trunc((kBandEdge - start) / step));
  // Points of this block below the edge: start 4.99 GHz with step 1 MHz gives belowEdge 10, so a
  // 20-point block from firstPoint 4 gets low = 6, and one from firstPoint 12 gets 0.
  const auto low = static_cast<std::uint16_t>(
      belowEdge > firstPoint ? std::min<std::uint32_t>(belowEdge - firstPoint, count) : 0);
  if (low > 0) {
    if (!SelectBandFor(start) ||
        !OscillatorSweep(low, setting, data, lowStart, lowStep, bytesPerPoint, firstPoint)) {
      return false;
    }
  }
  // On this path end always lies above the edge, so this selects the high band, also when low is
  // 0.
  if (!SelectBandFor(end)) return false;
  const auto remaining = static_cast<std::uint16_t>(count - low);
  if (remaining == 0) return true;
  // The high part writes after the low part's bytes and counts its points from the 5 GHz point:
  // firstPoint 4, low 6, belowEdge 10 give index 0; firstPoint 12 gives 2.
  return OscillatorSweep(remaining, setting, data + static_cast<std::size_t>(low) * bytesPerPoint,
                         kHighBandOscillatorStart, highStep, bytesPerPoint, firstPoint + low - belowEdge);
}

bool IOControl::Sweep(std::uint16_t count, std::uint8_t setting, std::uint8_t* data, double step, double start,
                      std::uint32_t firstPoint) {
  return SplitSweep(count, setting, data, step, start, 1, firstPoint);
}

bool IOControl::Sweep16(std::uint16_t count, std::uint8_t setting, std::uint8_t* data, double step,
                        double start, std::uint32_t firstPoint) {
  return SplitSweep(count, setting, data, step, start, 2, firstPoint);
}

bool IOControl::TuneOscillator(double clock, double frequency) {
  // 20 MHz plus 0.004 of the offset from 5 GHz: 4.962 GHz gives 20e6 − 152000 = 19.848 MHz, 5.038
  // GHz gives 20.152 MHz.
  const bool ok =
      SetDdsFrequency(1, clock, (frequency - kIntermediateOffset) * kOscillatorDdsScale + kOscillatorDdsCentre);
  // The message queue runs even after a failed write.
  platform::ProcessMessages();
  return ok;
}

// Each oscillator's DDS clock is shifted by its own stored correction.
bool IOControl::TuneOscillatorLow() { return TuneOscillator(kDdsClock + LowOscillatorCorrection, kLowOscillator); }

bool IOControl::TuneOscillatorHigh() {
  return TuneOscillator(kDdsClock + HighOscillatorCorrection, kHighOscillator);
}

bool IOControl::SetDds4(double frequency) { return SetDdsFrequency(4, kDdsClock, frequency); }

bool IOControl::SetDds5(double frequency) { return SetDdsFrequency(5, kDdsClock, frequency); }

bool IOControl::InitSpectrumMode(const SettlePause& pause) {
  // Steps run in order and stop at the first failure; a pause that ends early leaves channel 0 and
  // DDS 4 and 5 untouched.
  return ResetAllDds() && Initialize() && SetAttenuator(0) && SelectInput1() && TuneOscillatorLow() &&
         SelectIfFilter(1) && SetSwitch26(false, pause) && SelectChannel(0) && SetDds4(kSecondIntermediate) &&
         SetDds5(kSecondIntermediate);
}

bool IOControl::InitSpectrumModeB(const SettlePause& pause) {
  // Differs from InitSpectrumMode only in writing control bits 10 instead of selecting input 1.
  return ResetAllDds() && Initialize() && SetAttenuator(0) && SetControlBits(10) && TuneOscillatorLow() &&
         SelectIfFilter(1) && SetSwitch26(false, pause) && SelectChannel(0) && SetDds4(kSecondIntermediate) &&
         SetDds5(kSecondIntermediate);
}

bool IOControl::InitLowFrequencyMode(const SettlePause& pause) {
  // No Initialize, attenuator or oscillator tuning here: filter code 4, the VLF switch on, then
  // channel 0.
  return ResetAllDds() && SelectIfFilter(4) && SetSwitch26(true, pause) && SelectChannel(0);
}
