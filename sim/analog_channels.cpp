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
  }
  rx.input = i2c_.Input();
  rx.attenuator_db = i2c_.AttenuatorStep() * scene_.attenuator_step_db;
  return rx;
}

uint8_t Instrument::DetectorByte(int path, double t, uint64_t key) const {
  return RadioScene::ToByte(radio_.Power(Receiver(osc_), path, t, BurstView::Instant, 0, key));
}

uint8_t Instrument::MuxReading() const {
  const uint8_t bits = i2c_.ControlBits();
  switch (i2c_.MuxCode()) {
    case 0: return CurrentByte(35);    // amplifier 5000
    case 1: return CurrentByte(210);   // VCO 5000
    case 2: return CurrentByte(i2c_.HighBand() ? 678 : 517);  // main VCO
    case 3: return CurrentByte(82);    // power splitter
    case 4: return CurrentByte(i2c_.VlfOn() ? 63 : 11);       // VLF module
    case 6: return CurrentByte(38);    // IF 5000 switch
    case 7: return CurrentByte(20);    // demodulator
    case 8: return CurrentByte(68);    // 400 MHz oscillator
    case 16: return CurrentByte(Dds400Current(osc_.PllFrequency()));
    case 24: return CurrentByte(58);   // IF tuner, audio
    case 32: return CurrentByte(58);   // IF tuner, sweep
    case 40:                           // front end, by its two supply bits
      return CurrentByte(15 + ((bits & 0x02) ? 0 : 64) + ((bits & 0x01) ? 0 : 99));
    case 48: return TemperatureByte(scene_.temperature_b);  // main board
    case 56:                                                 // power module
      return TemperatureByte(faults_.over_temperature ? kOverTemperature : scene_.temperature_a);
    default: return 0;
  }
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
