// The receiver state seen by the detectors and the analog channels of
// command 1/4: 0 and 1 the detectors of the sweep and audio paths, 2 the
// source chosen on expander 0x77 (supply currents, temperatures), 3 the
// supply, 4 the sonar probe's level, 5 and 6 spare inputs.

#include <algorithm>
#include <cmath>

#include "instrument.h"
#include "noise.h"

namespace sim {

namespace {

uint8_t CurrentByte(double milliamps) {
  return static_cast<uint8_t>(std::clamp(std::lround(milliamps * 0.255), 0L, 255L));
}

uint8_t TemperatureByte(double celsius) {
  return static_cast<uint8_t>(
      std::clamp(std::lround((celsius / 100.0 + 0.6) * 255.0 / 4.2), 0L, 255L));
}

// Current of the reference-driven DDS, falling with its output frequency.
double Dds400Current(double f) {
  static const double kPoints[3][2] = {{5e6, 160}, {25e6, 132}, {100e6, 90}};
  if (f <= kPoints[0][0]) return kPoints[0][1];
  for (int i = 1; i < 3; ++i) {
    if (f <= kPoints[i][0]) {
      double a = std::log10(kPoints[i - 1][0]), b = std::log10(kPoints[i][0]);
      double u = (std::log10(f) - a) / (b - a);
      return kPoints[i - 1][1] + u * (kPoints[i][1] - kPoints[i - 1][1]);
    }
  }
  return kPoints[2][1];
}

// The serial potentiometer chips of each module's tuned filter: first
// group, second group, third (ninth value on channel 0, the filter preset
// on channels 1 to 3).
constexpr int kFilterChips[2][3] = {{1, 0, 2}, {4, 3, 5}};
constexpr int kPresetChannel = 3;
constexpr uint8_t kPresetOn = 128;

// The supply current of a 0x77 source, mA (0 for codes that carry none).
double SupplyCurrent(uint8_t code, uint8_t control_bits, bool high_band, bool vlf_on, double pll) {
  switch (code) {
    case 0: return 35;    // amplifier 5000
    case 1: return 210;   // VCO 5000
    case 2: return high_band ? 678 : 517;  // main VCO
    case 3: return 82;    // power splitter
    case 4: return vlf_on ? 63 : 11;       // VLF module
    case 6: return 38;    // IF 5000 switch
    case 7: return 20;    // demodulator
    case 8: return 68;    // 400 MHz oscillator
    case 16: return Dds400Current(pll);
    case 24: return 58;   // IF tuner, audio
    case 32: return 58;   // IF tuner, sweep
    case 40:              // front end, by its two supply bits
      return 15 + ((control_bits & 0x02) ? 0 : 64) + ((control_bits & 0x01) ? 0 : 99);
    default: return 0;
  }
}

constexpr double kLowCurrentShare = 0.25;
constexpr uint8_t kLowSupply = 120;
constexpr double kOverTemperature = 88.0;

}  // namespace

ReceiverState Instrument::Receiver(const Oscillators& osc) const {
  ReceiverState rx;
  const bool vlf = i2c_.VlfOn();
  const double multiplier = i2c_.HighBand() ? 512.0 : 256.0;
  for (int path = 0; path < 2; ++path) {
    rx.path[path].vlf = vlf;
    rx.path[path].first_lo = osc.PllFrequency() * multiplier;
    rx.path[path].second_lo = osc.SecondLo();
    rx.path[path].path_dds = osc.DdsFrequency(4 + path);
    rx.filter[path] = FilterIndexForSwitchCode(i2c_.FilterSwitch(path));
    rx.test_generator[path] = osc.DdsFrequency(2 + path);
    const int* chips = kFilterChips[path];
    rx.tuned[path] = port_.Pot(chips[2], kPresetChannel) >= kPresetOn;
    for (int i = 0; i < 4; ++i) {
      rx.pots[path].first[i] = port_.Pot(chips[0], i);
      rx.pots[path].second[i] = port_.Pot(chips[1], i);
    }
    rx.pots[path].ninth = port_.Pot(chips[2], 0);
    if (faults_.detuned_filter > 0 && rx.filter[path] == faults_.detuned_filter)
      rx.filter_shift[path] = FilterHalfWidth(rx.filter[path]);
  }
  rx.input = i2c_.Input();
  rx.attenuator_db = i2c_.AttenuatorStep() * scene_.attenuator_step_db;
  return rx;
}

uint8_t Instrument::DetectorByte(int path, double t, uint64_t key) const {
  return RadioScene::ToByte(radio_.Power(Receiver(osc_), path, t, BurstView::Instant, 0, key));
}

uint8_t Instrument::MuxReading() const {
  const uint8_t code = i2c_.MuxCode();
  if (code == 48) return TemperatureByte(scene_.temperature_b);  // main board
  if (code == 56)                                                 // power module
    return TemperatureByte(faults_.over_temperature ? kOverTemperature : scene_.temperature_a);
  double milliamps = SupplyCurrent(code, i2c_.ControlBits(), i2c_.HighBand(), i2c_.VlfOn(), osc_.PllFrequency());
  if (code == faults_.low_current) milliamps *= kLowCurrentShare;
  return CurrentByte(milliamps);
}

uint8_t Instrument::ProbeByte(double t, uint64_t key) const {
  if (!i2c_.probe_present) return 0;
  const double sensitivity = std::clamp((i2c_.ProbePot(0) + 1) / 128.0, 0.25, 1.5);
  const double noise = (HashUniform(scene_.seed, key, 0x9B) - 0.5) * 4.0;
  return static_cast<uint8_t>(
      std::clamp(30.0 + 200.0 * radio_.ProbePosition(t) * sensitivity + noise, 0.0, 255.0));
}

uint8_t Instrument::AnalogByte(int channel, double t, uint64_t key) const {
  switch (channel) {
    case 0:
    case 1:
      return DetectorByte(channel, t, key);
    case 2:
      return MuxReading();
    case 3:
      return faults_.low_supply ? kLowSupply : static_cast<uint8_t>(scene_.supply);
    case 4:
      return ProbeByte(t, key);
    default:
      return static_cast<uint8_t>(128 + 4 * (HashUniform(scene_.seed, key, channel) - 0.5));
  }
}

}  // namespace sim
