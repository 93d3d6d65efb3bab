// The self-check run: firmware words, the I2C chips, the sonar probe, the
// supply currents and temperatures, then the curve stages and the sound
// memory. Results show row by row as they are measured.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/locale_format.h"
#include "platform/core/main_thread.h"
#include "platform/ui/live_input.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/instrument_sequence.h"
#include "src/service/selfcheckframeunit.h"

namespace {

constexpr TColor kPass = SelfCheckSheet::kPass;
constexpr TColor kFail = SelfCheckSheet::kFail;
constexpr TColor kInfo = SelfCheckSheet::kInfo;
constexpr TColor kButtonFace = SelfCheckSheet::kButtonFace;

QString Value(int row) { return "a" + QString::number(row) + "a"; }
QString Address(std::uint8_t address) { return QString("0x%1").arg(address, 2, 16, QChar('0')); }

// A presence row: the operation's own result says whether the instrument
// is there; the latched I2C error whether the chip answered.
struct ChipRow {
  int row;
  std::uint8_t address;
  std::function<bool(IOControl&)> probe;
};

bool ReadChip(IOControl& hardware, std::uint8_t address) {
  std::uint8_t value = 0;
  return hardware.I2CReadByte(address, &value);
}

// A current row: set-up, then the reading of a 0x77 source; passes strictly
// between the limits (mA).
struct CurrentRow {
  int row;
  std::function<bool(IOControl&)> setup;
  std::uint8_t source;
  double low, high;
};

bool None(IOControl&) { return true; }

// The band of a nominal current, x 0.75 to x 1.25 unless a row says otherwise.
constexpr double Low(double nominal) { return nominal * 0.75; }
constexpr double High(double nominal) { return nominal * 1.25; }

constexpr std::uint8_t kProbeChips[6] = {0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D};
constexpr int kProbeRow = 15;

}  // namespace

bool TSelfCheckFrame::RunSelfCheck() {
  // Never inside another instrument sequence of the main thread.
  if (!sheet_ || running_ || InstrumentSequence::Busy()) return true;
  // No instrument work while the link is down: the program is ending.
  if (Hardware == nullptr || !DeviceOk) return true;
  InstrumentSequence sequence;
  SetRunning(true);
  const bool ok = CheckEverything();
  SetRunning(false);
  lastRun_ = ok ? RunResult::Complete : RunResult::Failed;
  SetLabel("a0", ok ? "Selbsttest komplett" : "Selbsttest abgebrochen", ok ? kButtonFace : kFail);
  if (leaveAfterRun_) {
    leaveAfterRun_ = false;
    Leave();
  }
  return ok;
}

bool TSelfCheckFrame::CheckEverything() {
  // Input during the run is taken as it comes, against the page as the run
  // shows it: the main buttons, the side bar, Start, the pass word and
  // "Init EEPR" take none, and nothing is left over for after the run.
  platform::LiveInput input{this};
  platform::ProcessMessages();
  Hardware->TakeI2CError();  // an older failure is not this run's

  bool ok = CheckModules();
  if (ok) {
    const std::function<bool()> stages[] = {
        [this] { return CheckIfFilter(1); }, [this] { return CheckIfFilter(2); },
        [this] { return CheckIfFilter(3); }, [this] { return CheckIfFilter(4); },
        [this] { return CheckVlfXo(); },     [this] {
          double offset = 0;
          return CheckXo400Drift(offset);
        }};
    for (const auto& stage : stages) {
      if (!(ok = stage())) break;
      Pause(StagePauseMs);
    }
  }
  return ok && CheckSoundRam();
}

bool TSelfCheckFrame::CheckModules() {
  IOControl& hardware = *Hardware;
  std::uint16_t word = 0;
  if (!hardware.ReadWord(&word)) return false;
  SetLabel(Value(1), word != 0 ? "V" + QString::number(word) : "fault", word != 0 ? kPass : kFail);
  word = 0;
  if (!hardware.ReadVersion(&word)) return false;
  SetLabel(Value(2), word != 0 ? "V" + QString::number(word) : "fault", word != 0 ? kPass : kFail);
  return CheckChips() && CheckProbe() && CheckCurrents();
}

bool TSelfCheckFrame::CheckChips() {
  IOControl& hardware = *Hardware;
  const ChipRow rows[] = {
      {3, 0x21, [](IOControl& h) { return ReadChip(h, 0x21); }},
      {4, 0x77, [](IOControl& h) { return h.WriteExpander16(0x77, 0); }},
      {5, 0x22, [](IOControl& h) { return ReadChip(h, 0x22); }},
      {6, 0x23, [](IOControl& h) { return ReadChip(h, 0x23); }},
      {7, 0x20, [](IOControl& h) { return ReadChip(h, 0x20); }},
      {8, 0x26, [](IOControl& h) { return ReadChip(h, 0x26); }},
      {9, 0x24, [](IOControl& h) { return ReadChip(h, 0x24); }},
      {10, 0x2D, [](IOControl& h) { return ReadChip(h, 0x2D); }},
      {11, 0x2C, [](IOControl& h) { return ReadChip(h, 0x2C); }},
      {12, 0x40, [](IOControl& h) { return h.WriteAudioRegister(0, 0); }},
      {13, 0x74, [](IOControl& h) { return h.InitControlExpander(); }},
      {14, 0x70, [](IOControl& h) { return h.SetFrontEnd(false, false, false, false, false, false, false); }},
  };
  for (const ChipRow& row : rows) {
    if (!row.probe(hardware)) return false;
    SetLabel(Value(row.row), Address(row.address), hardware.TakeI2CError() == 0 ? kPass : kFail);
  }
  return true;
}

bool TSelfCheckFrame::CheckProbe() {
  IOControl& hardware = *Hardware;
  std::array<bool, 6> answered{};
  for (std::size_t k = 0; k < answered.size(); ++k) {
    if (!ReadChip(hardware, kProbeChips[k])) return false;
    answered[k] = hardware.TakeI2CError() == 0;
  }
  const bool connected = answered[0] || answered[1] || answered[2] || answered[3] || answered[4] || answered[5];
  SetLabel(Value(kProbeRow), connected ? "connected" : "not connected", connected ? kButtonFace : kInfo);
  if (!connected) return true;
  for (std::size_t k = 0; k < answered.size(); ++k)
    SetLabel(Value(kProbeRow + 1 + static_cast<int>(k)), Address(kProbeChips[k]), answered[k] ? kPass : kFail);
  return true;
}

bool TSelfCheckFrame::CheckCurrents() {
  IOControl& hardware = *Hardware;
  const auto band = [](IOControl& h, bool high) { return h.SetHighBand(high ? 1 : 0, true); };
  const auto pll = [](double hz) { return [hz](IOControl& h) { return h.SetPllFrequency(hz); }; };
  const auto bits = [](std::uint8_t value) { return [value](IOControl& h) { return h.SetControlBits(value); }; };
  const CurrentRow rows[] = {
      {22, None, 1, Low(35), High(35)},
      {23, None, 2, Low(210), High(210)},
      {24, [&](IOControl& h) { return band(h, false); }, 3, Low(517), High(517)},
      {25, [&](IOControl& h) { return band(h, true); }, 3, Low(678), High(678)},
      {26, [&](IOControl& h) { return band(h, false); }, 4, Low(82), High(82)},
      {27, None, 7, Low(38), High(38)},
      {28, None, 9, 68 * 0.5, 68 * 1.5},
      {29, [](IOControl& h) { return h.Initialize() && h.SetPllFrequency(5e6); }, 10, Low(160), High(160)},
      {30, pll(25e6), 10, Low(132), High(132)},
      {31, pll(100e6), 10, Low(90), High(90)},
      {32, None, 11, Low(58), High(58)},
      {33, None, 12, Low(58), High(58)},
      {34, [](IOControl& h) { return h.InitAudio(); }, 6, 11 * 0.55, 11 * 1.55},
      {35, None, 8, Low(20), High(20)},
      {36, [](IOControl& h) { return h.SetSwitch26(true); }, 5, Low(63), High(63)},
      {37, [](IOControl& h) { return h.SetSwitch26(false); }, 5, 11 * 0.5, 11 * 1.5},
      {38, bits(15), 13, 10, 20},
      {39, bits(13), 13, Low(79), High(79)},
      {40, bits(14), 13, Low(114), High(114)},
  };
  for (const CurrentRow& row : rows) {
    double amperes = 0;
    if (!row.setup(hardware) || !hardware.ReadAnalog(row.source, amperes)) return false;
    const double milliamps = amperes * 1000;
    const bool pass = milliamps > row.low && milliamps < row.high;
    SetLabel(Value(row.row), QString::fromStdString(platform::FixedToText(milliamps, 1) + " mA"), pass ? kPass : kFail);
  }
  if (!hardware.SetControlBits(15)) return false;
  for (int n = 0; n < 2; ++n) {
    double celsius = 0;
    if (!hardware.ReadAnalogScaled(static_cast<std::uint8_t>(n), celsius)) return false;
    SetLabel(Value(41 + n), QString::fromStdString(platform::FixedToText(celsius, 1) + " Grad"), celsius > -10 && celsius < 110 ? kPass : kFail);
  }
  return true;
}

void TSelfCheckFrame::ShowMaskResult(int row, bool passes) {
  SetLabel(Value(row), passes ? "OK" : "Error", passes ? kPass : kFail);
}
