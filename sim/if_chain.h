#pragma once
// The receive chain from the antenna to the level detectors.
//
// RF: first mixer with the PLL output times 256 (low band) or 512 (high
// band); the first IF near 5 GHz passes a 5 GHz band filter; second mixer
// with DDS 1 x 250; third mixer with the path's DDS (4 for the sweep path,
// 5 for the audio path) onto the 10.7 MHz IF filter, then the detector.
// VLF: the input is converted up by the 36 MHz VLF oscillator, so the path
// DDS d receives d - 25.3 MHz.

#include <cstdint>

namespace sim {

constexpr double kFinalIf = 10.7e6;
constexpr double kFirstIf = 5e9;
constexpr double kFirstIfHalfWidth = 40e6;
constexpr double kVlfOffset = 25.3e6;

// IF filter codes as the switches 0x22/0x23 receive them (code 1 is sent as 9).
int FilterIndexForSwitchCode(uint8_t code);
// Half of the filter's nominal bandwidth, Hz, for filter index 0..4.
double FilterHalfWidth(int filter);
// Attenuation in dB at an offset from the filter centre; a large value when
// the offset is far outside (callers may skip such contributions).
double FilterAttenuationDb(int filter, double offset);
// Beyond this offset the filter passes nothing worth computing.
double FilterReach(int filter);

struct PathTuning {
  bool vlf = false;
  double first_lo = 0;   // PLL x multiplier
  double second_lo = 0;  // DDS 1 x 250
  double path_dds = 0;   // DDS of the path
};

// Offset of the final IF from 10.7 MHz for a signal at f (RF or VLF);
// returns false when the signal cannot reach the final IF.
bool FinalIfOffset(const PathTuning& tuning, double f, double* offset);
// The input frequency that lands exactly on 10.7 MHz (the receive frequency).
double ReceiveFrequency(const PathTuning& tuning);

}  // namespace sim
