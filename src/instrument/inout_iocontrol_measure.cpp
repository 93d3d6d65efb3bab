// Analog reads, the supply and temperature check, and the calibration of
// the 400 MHz reference.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/iniservice.h"

namespace {

constexpr std::uint8_t kAnalogReadChannel = 2;
constexpr std::uint8_t kSupplyChannel = 3;
constexpr std::uint8_t kFirstTemperatureSelection = 14;
constexpr unsigned kAnalogSettlingMs = 100;
constexpr std::uint8_t kLowestGoodSupply = 135;
constexpr double kAuxOnAbove = 80;
constexpr double kAuxOffBelow = 70;

// The reference calibration sweeps the second IF around its centre.
constexpr std::uint16_t kCalibrationPoints = 500;
constexpr double kCalibrationStart = 22.3e6;
constexpr double kCalibrationStep = 20000;
constexpr std::uint8_t kLowestPeakLevel = 128;
constexpr double kReference = 400e6;
constexpr double kWordSteps = 4294967296.0;  // 2^32
constexpr double kCalibrationOscillator = 19531250;  // 5 GHz / 256

// Degrees Celsius of a temperature byte.
double Temperature(std::uint8_t byte) { return (byte * 4.2 / 255 - 0.6) * 100; }

}  // namespace

// The selection is stored first so SetDemodulator gets it with the current path and aux flags;
// then analog channel 2 is selected for the read.
bool IOControl::SelectAnalog(std::uint8_t selection) {
  MuxSelection = selection;
  return SetDemodulator(MuxSelection, DemodulatorPathA, DemodulatorPathB, AuxOutput) &&
         SelectChannel(kAnalogReadChannel);
}

bool IOControl::ReadAnalogByte(std::uint8_t selection, std::uint8_t& byte) {
  if (!SelectAnalog(selection)) return false;
  // 100 ms for the multiplexer to settle before the byte is read.
  platform::Sleep(kAnalogSettlingMs);
  return ReadByte(&byte);
}

bool IOControl::ReadAnalog(std::uint8_t selection, double& value) {
  std::uint8_t byte = 0;
  if (!ReadAnalogByte(selection, byte)) return false;
  // Scales the byte to 0 to 1: 255 gives 1.0, 128 about 0.502.
  value = byte / 255.0;
  return true;
}

bool IOControl::ReadAnalogScaled(std::uint8_t n, double& value) {
  std::uint8_t byte = 0;
  if (!ReadAnalogByte(static_cast<std::uint8_t>(kFirstTemperatureSelection + n), byte)) return false;
  // Byte 50 gives 50 × 4.2 / 255 = 0.824, minus 0.6 is 0.224, times 100 about 22.4 °C.
  value = Temperature(byte);
  return true;
}

bool IOControl::CheckSupply() { return CheckSupply(SleepFully) == SupplyCheck::Good; }

IOControl::SupplyCheck IOControl::CheckSupply(const SettlePause& pause) {
  // Kept so every ending but Failed puts the earlier analog channel back.
  const std::uint8_t previousChannel = AnalogChannel;
  std::uint8_t supply = 0;
  // The supply byte is read on channel 3 without a settling pause and stored even when it turns
  // out low.
  if (!SelectChannel(kSupplyChannel) || !ReadByte(&supply)) return SupplyCheck::Failed;
  SupplyLevel.store(supply);
  // The power module's temperature (selection 15) first, then the other (14).
  struct Sensor {
    std::uint8_t n;
    std::atomic<double>* temperature;
  };
  // n = 1 reads selection 15 into TemperatureA, n = 0 selection 14 into TemperatureB.
  for (const Sensor sensor : {Sensor{1, &TemperatureA}, Sensor{0, &TemperatureB}}) {
    std::uint8_t byte = 0;
    if (!SelectAnalog(static_cast<std::uint8_t>(kFirstTemperatureSelection + sensor.n))) return SupplyCheck::Failed;
    if (!pause(kAnalogSettlingMs)) {
      // Left as a finished check leaves it: the multiplexer at the last
      // temperature's selection, the channel selected before.
      if (MuxSelection != kFirstTemperatureSelection)
        SetDemodulator(kFirstTemperatureSelection, DemodulatorPathA, DemodulatorPathB, AuxOutput);
      SelectChannel(previousChannel);
      return SupplyCheck::Interrupted;
    }
    if (!ReadByte(&byte)) return SupplyCheck::Failed;
    sensor.temperature->store(Temperature(byte));
  }

  // Between 70 and 80 degrees the aux flag keeps its state: 85 sets it, 65 clears it, 75 writes
  // nothing.
  SelectChannel(previousChannel);
  const double powerModule = TemperatureA.load();
  if (powerModule > kAuxOnAbove) SetAuxFlag(true);
  if (powerModule < kAuxOffBelow) SetAuxFlag(false);
  return supply >= kLowestGoodSupply ? SupplyCheck::Good : SupplyCheck::Low;
}

bool IOControl::CalibrateReference() {
  // Cleared first, so a failure before the end leaves the correction at 0.
  ReferenceCorrection = 0;
  if (!ResetAllDds() || !SetAttenuator(32) || !SetControlBits(10) || !Initialize() || !TuneOscillatorHigh() ||
      !SetPllFrequency(kCalibrationOscillator) || !SelectChannel(0) || !SetIfFilterSwitch(3, 0)) {
    return false;
  }
  std::uint8_t levels[kCalibrationPoints] = {};
  double end = 0;
  if (!SweepWide(kCalibrationPoints, 10, kCalibrationStart, kCalibrationStep, kDdsClock, 4, end, levels)) {
    return false;
  }
  // Below 128 no usable peak is taken to exist and the call fails.
  const std::uint8_t peak = *std::max_element(std::begin(levels), std::end(levels));
  if (peak < kLowestPeakLevel) return false;
  const auto first = std::find(std::begin(levels), std::end(levels), peak) - std::begin(levels);
  const auto last = std::rend(levels) - std::find(std::rbegin(levels), std::rend(levels), peak) - 1;
  // Middle of the first and last points holding the peak value, truncated: 240 and 243 give 241.
  const auto mid = static_cast<int>(std::trunc((first + last) * 0.5));
  // Hz off the middle point 250: mid 241 gives (250 − 241) × 20000 = 180000 Hz.
  const double deviation = (kCalibrationPoints / 2 - mid) * kCalibrationStep;

  // Tuning word for 19.53125 MHz on a 400 MHz clock: 2^32 × 19531250 / 400e6 = 209715200.
  const double word = kCalibrationOscillator / (kReference / kWordSteps);
  // The clock that would make this word give (5 GHz + deviation)/256, which works out to 400 MHz ×
  // (1 + deviation / 5 GHz): deviation 0 gives exactly 400 MHz, 180000 Hz gives 400014400, a
  // correction of 14400 Hz.
  const double reference = ((kBandEdge + deviation) / 256) / word * kWordSteps;
  ReferenceCorrection = reference - kReference;
  bool kept = true;
  // With no INI object the correction lives only in memory and the call can still succeed.
  if (Ini != nullptr) {
    try {
      Ini->SetXo400Offset(ReferenceCorrection);
    } catch (const platform::IniWriteError&) {
      kept = false;  // measured but not kept: the caller sees a failure
    }
  }
  // The attenuator goes back to 0 even when the INI write failed.
  return SetAttenuator(0) && kept;
}
