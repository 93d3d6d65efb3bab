#pragma once
// Levels at the two detectors: the noise floor, the scene's transmitters
// through the input, attenuator and IF filter, the oscillator feed-through
// lines at 0 Hz and the DDS 2/3 test generators at the IF filters.
//
// Detector bytes are logarithmic: byte = 70 + 4 x (dB above the floor),
// limited to 0..255, so the floor reads about 70 and never 0.

#include <cstdint>

#include "if_chain.h"
#include "scene.h"
#include "tuned_filter.h"

namespace sim {

constexpr double kFloorByte = 70.0;
constexpr double kBytesPerDb = 4.0;
constexpr double kBurstOffDb = -45.0;

// What the receiver is set to, taken from the oscillators and switches.
struct ReceiverState {
  PathTuning path[2];     // 0 sweep path (DDS 4, filter 0x22), 1 audio path (DDS 5, 0x23)
  int filter[2] = {0, 0};
  int input = 0;          // 0..2
  double attenuator_db = 0;
  double test_generator[2] = {0, 0};  // DDS 2 and DDS 3 outputs, 0 when off
  bool tuned[2] = {false, false};     // the path runs through its module's tuned filter
  TunedFilterPots pots[2];            // the modules' filter potentiometers
  double filter_shift[2] = {0, 0};    // centre offset of a detuned switched filter (fault)
};

// Attenuation in dB of a path's IF filter (switched or tuned) at an offset
// from 10.7 MHz, and the offset beyond which it passes nothing worth
// computing.
double PathFilterDb(const ReceiverState& rx, int path, double offset);
double PathFilterReach(const ReceiverState& rx, int path);

// How bursty transmitters are seen: at one instant, or over a dwell window
// whose minimum or maximum the detector holds.
enum class BurstView { Instant, WindowMin, WindowMax };

struct DemodSignal {
  const Transmitter* transmitter = nullptr;  // strongest signal in the audio filter
  double snr_db = -100;                      // its level above the floor
};

class RadioScene {
 public:
  explicit RadioScene(const Scene& scene) : scene_(scene) {}

  // Closeness of the probe to its source, 0..1 (negative override: script).
  void SetProbeOverride(double position) { probe_override_ = position; }
  double ProbePosition(double t) const;

  // Linear power relative to the floor (1.0 = floor without noise).
  double Power(const ReceiverState& rx, int path, double t, BurstView view, double dwell,
               uint64_t noise_key) const;
  static uint8_t ToByte(double power);

  DemodSignal Demodulated(const ReceiverState& rx, double t) const;

 private:
  double TransmitterLevelDb(const Transmitter& tx, double t) const;
  bool BurstOn(const Transmitter& tx, double t, BurstView view, double dwell) const;
  double FloorPower(uint64_t noise_key) const;

  const Scene& scene_;
  double probe_override_ = -1;
};

}  // namespace sim
