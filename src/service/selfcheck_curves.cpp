// The self-check's curve stages: the IF filter pairs and the VLF oscillator
// against the tolerance mask, the drift of the 400 MHz reference with its
// correction, and the sound memory banks.
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/locale_format.h"
#include "platform/core/main_thread.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/service/selfcheckframeunit.h"

namespace {

constexpr TColor kPass = SelfCheckSheet::kPass;
constexpr TColor kFail = SelfCheckSheet::kFail;
constexpr TColor kInfo = SelfCheckSheet::kInfo;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kAqua = 0xFFFF00;
constexpr TColor kBlue = 0xFF0000;

constexpr std::uint8_t kSweepSetting = 30;
constexpr int kMaskPoints = SelfCheckSheet::kMaskSize;

// The filter pairs: start and step of the sweeps, and the scale of their
// levels (numerator over 11).
struct FilterStage {
  double start, step;
  int scale;
};
constexpr FilterStage kFilterStages[4] = {
    {5700000, 50000, 8}, {9950000, 7500, 8}, {10100000, 6000, 8}, {10500000, 2000, 10}};
constexpr int kFirstFilterRow = 43;
constexpr int kVlfRow = 51;

// The reference drift: 2000 points of 5 kHz from 22.3 MHz. Tuned to 0 Hz,
// the receiver puts the feed-through line at 27.3 MHz, point 1000, when the
// reference is exact.
constexpr int kDriftPoints = 2000;
constexpr double kDriftStart = 22300000;
constexpr double kDriftStep = 5000;
constexpr int kDriftCentre = 1000;
constexpr int kDriftFirstPeak = 99;
constexpr int kDriftRow = 52;
// A correction is believed only from a clear line (scaled level), within
// 500 kHz of the expected point, that the corrected sweep finds within one
// step of it.
constexpr int kClearLine = 128;
constexpr double kLargestOffset = 500000;
constexpr double kLargestCheckOffset = kDriftStep;

constexpr int kFirstMemoryRow = 53;
constexpr int kMemoryBanks = 3;
constexpr int kMemoryParts = 4;

QString Value(int row) { return "a" + QString::number(row) + "a"; }
QString Hertz(double hz) { return QString::fromStdString(platform::FixedToText(hz, 1) + " Hz"); }

std::vector<int> Scaled(const std::uint8_t* bytes, int count, int numerator, int denominator) {
  std::vector<int> levels(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) levels[static_cast<std::size_t>(i)] = bytes[i] * numerator / denominator;
  return levels;
}

// The first point of the highest level, beginning at point 99 with level 0.
int DriftPeak(const std::vector<int>& levels) {
  int index = kDriftFirstPeak;
  int best = 0;
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
    if (levels[static_cast<std::size_t>(i)] > best) {
      best = levels[static_cast<std::size_t>(i)];
      index = i;
    }
  }
  return index;
}

double DriftOffset(int peak) { return (peak - kDriftCentre) * kDriftStep; }

// The correction of the 400 MHz reference that moves the line by `offset`:
// the PLL word of the 5 GHz local oscillator over the reference, 0.08 x offset.
double Correction(double offset) {
  return ((offset * 0.00390625 + 19531250) * 4.76837158203125e-9) * 4294967296.0 - 400000000;
}

}  // namespace

bool TSelfCheckFrame::CheckIfFilter(int n) {
  if (!sheet_ || n < 1 || n > 4) return true;
  IOControl& hardware = *Hardware;
  const FilterStage& stage = kFilterStages[n - 1];
  sheet_->DrawFilterMask();
  platform::ProcessMessages();
  if (!hardware.SelectIfFilter(static_cast<std::uint8_t>(n))) return false;
  std::array<std::vector<int>, 2> curves;
  for (int path = 0; path < 2; ++path) {
    std::array<std::uint8_t, kMaskPoints> bytes{};
    double end = 0;
    if (!hardware.SelectChannel(static_cast<std::uint8_t>(path)) ||
        !hardware.Sweep(kMaskPoints, kSweepSetting, stage.start, stage.step, kDdsClock,
                        static_cast<std::uint8_t>(2 + path), end, bytes.data())) {
      return false;
    }
    curves[static_cast<std::size_t>(path)] = Scaled(bytes.data(), kMaskPoints, stage.scale, 11);
  }
  const int row = kFirstFilterRow + 2 * (n - 1);
  ShowMaskResult(row, sheet_->PassesMask(curves[0]));
  ShowMaskResult(row + 1, sheet_->PassesMask(curves[1]));
  sheet_->DrawCurve(curves[0], kLime);
  sheet_->DrawCurve(curves[1], kAqua);
  if (!hardware.ResetAllDds()) return false;
  platform::ProcessMessages();
  return true;
}

bool TSelfCheckFrame::CheckVlfXo() {
  if (!sheet_) return true;
  IOControl& hardware = *Hardware;
  sheet_->DrawFilterMask();
  platform::ProcessMessages();
  std::array<std::uint8_t, kMaskPoints> bytes{};
  double end = 0;
  if (!hardware.SetSwitch26(true) || !hardware.SelectIfFilter(2) || !hardware.SelectChannel(0) ||
      !hardware.Sweep(kMaskPoints, kSweepSetting, 24550000, 7500, kDdsClock, 4, end, bytes.data())) {
    return false;
  }
  const std::vector<int> curve = Scaled(bytes.data(), kMaskPoints, 1, 1);
  ShowMaskResult(kVlfRow, sheet_->PassesMask(curve));
  sheet_->DrawCurve(curve, kLime);
  if (!hardware.SetSwitch26(true)) return false;
  platform::ProcessMessages();
  return true;
}

bool TSelfCheckFrame::SweepReference(double correction, std::vector<int>& levels) {
  IOControl& hardware = *Hardware;
  hardware.ReferenceCorrection = correction;
  std::vector<std::uint8_t> bytes(kDriftPoints);
  double end = 0;
  if (!hardware.InitSpectrumModeB() || !hardware.SelectBandFor(0) || !hardware.SetFrequency(0) ||
      !hardware.SelectIfFilter(3) || !hardware.SelectChannel(0) ||
      !hardware.SweepWide(kDriftPoints, kSweepSetting, kDriftStart, kDriftStep, kDdsClock, 4, end, bytes.data())) {
    return false;
  }
  levels = Scaled(bytes.data(), kDriftPoints, 8, 11);
  return true;
}

// Measures where the reference's line lies with no correction, corrects the
// reference by that offset and checks the line again. Only a plausible
// measurement is stored in the EEPROM; otherwise the old correction stays.
bool TSelfCheckFrame::CheckXo400Drift(double& offset) {
  if (!sheet_) return true;
  IOControl& hardware = *Hardware;
  const double previous = hardware.ReferenceCorrection;
  const auto giveUp = [&](bool result) {
    hardware.ReferenceCorrection = previous;
    return result;
  };
  sheet_->DrawFilterMask();
  platform::ProcessMessages();

  std::vector<int> levels;
  if (!SweepReference(0, levels)) return giveUp(false);
  std::vector<int> shown(kMaskPoints);
  for (int x = 0; x < kMaskPoints; ++x) shown[static_cast<std::size_t>(x)] = levels[static_cast<std::size_t>(10 * x)];
  sheet_->DrawCurve(shown, kBlue);
  const int peak = DriftPeak(levels);
  offset = DriftOffset(peak);
  SetLabel(Value(kDriftRow), Hertz(offset), kInfo);
  const bool clear = levels[static_cast<std::size_t>(peak)] >= kClearLine && std::fabs(offset) <= kLargestOffset;
  const double correction = Correction(offset);
  platform::ProcessMessages();
  Pause(StagePauseMs);
  if (!clear) {
    SetLabel(Value(kDriftRow), Hertz(offset), kFail);
    return giveUp(true);
  }

  if (!SweepReference(correction, levels)) return giveUp(false);
  for (int x = 0; x < kMaskPoints; ++x) shown[static_cast<std::size_t>(x)] = levels[static_cast<std::size_t>(10 * x)];
  sheet_->DrawCurve(shown, kLime);
  const int checkPeak = DriftPeak(levels);
  const double checkOffset = DriftOffset(checkPeak);
  const bool confirmed =
      levels[static_cast<std::size_t>(checkPeak)] >= kClearLine && std::fabs(checkOffset) <= kLargestCheckOffset;
  SetLabel(Value(kDriftRow), Hertz(checkOffset), confirmed ? kPass : kFail);
  if (!confirmed) return giveUp(true);
  if (!hardware.WriteCalibration()) return giveUp(false);
  return true;
}

bool TSelfCheckFrame::CheckSoundRam() {
  IOControl& hardware = *Hardware;
  SetLabel(Value(kFirstMemoryRow), "check.. Please wait..", kInfo);
  for (int bank = 0; bank < kMemoryBanks; ++bank) {
    QString text;
    TColor color = kPass;
    for (int part = 0; part < kMemoryParts; ++part) {
      std::uint32_t errors = 0;
      const bool tested = hardware.MemoryTest(static_cast<std::uint8_t>(part), static_cast<std::uint8_t>(bank), errors);
      // The sound banks no longer hold what the screens stored there.
      if (bank == 0) TestTonesStored.store(false);
      if (!tested) return false;
      text += errors == 0 ? "0" : "e";
      if (errors != 0) color = kFail;
      SetLabel(Value(kFirstMemoryRow + bank), text, color);
    }
  }
  return true;
}
