#pragma once
// The tuned IF filter of each module (0 the sweep path, 1 the audio path),
// set by nine serial potentiometers: four regenerative resonator stages
// around 10.7 MHz and an output stage.
//
// - The first group tunes stage i: its centre lies 1 kHz per step above
//   10.7 MHz for values above the stage's own tuning point (its factory
//   spread); the varactor's range ends at 160, higher values tune as 160.
// - The second group sets stage i's regeneration: its half bandwidth is
//   2 kHz + 498 kHz x value / 255, and its gain rises as it narrows
//   (20 log10(500 kHz / half bandwidth), a constant gain-bandwidth
//   product), plus the stage's own small gain spread.
// - The ninth sets the output stage: -15 dB at its matching optimum, 0.5 dB
//   less per step away from it.
//
// The filter sits in a module's path in place of the switched filters while
// the third potentiometer's channel 3 is at 128 or above (the filter preset
// of type 2); see sim/README.md.

#include <cstdint>

namespace sim {

struct TunedFilterPots {
  uint8_t first[4] = {0, 0, 0, 0};
  uint8_t second[4] = {0, 0, 0, 0};
  uint8_t ninth = 0;
};

// Gain in dB (negative: attenuation) of a module's tuned filter at an offset
// from 10.7 MHz.
double TunedFilterGainDb(int module, const TunedFilterPots& pots, double offset);

// Beyond this offset the tuned filter passes nothing worth computing.
constexpr double kTunedFilterReach = 5e6;

}  // namespace sim
