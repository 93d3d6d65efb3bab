#include "if_chain.h"

#include <cmath>

namespace sim {

namespace {
// Bandwidths: 10 MHz ("Total"), 2 MHz, 250 kHz, 150 kHz, 50 kHz.
constexpr double kHalfWidths[5] = {5e6, 1e6, 125e3, 75e3, 25e3};
// Beyond eight half widths the response is more than 130 dB down.
constexpr double kReachFactor = 8.0;
}  // namespace

int FilterIndexForSwitchCode(uint8_t code) {
  switch (code) {
    case 1:
    case 9:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    case 4:
      return 4;
    default:
      return 0;
  }
}

double FilterHalfWidth(int filter) { return kHalfWidths[filter < 0 || filter > 4 ? 0 : filter]; }

double FilterReach(int filter) { return FilterHalfWidth(filter) * kReachFactor; }

// A pointed top (8 dB per half width) over a third-order skirt: the maximum
// of a sweep sits on one point, and the skirts fall as a real filter's do.
double FilterAttenuationDb(int filter, double offset) {
  double x = std::fabs(offset) / FilterHalfWidth(filter);
  if (x >= kReachFactor) return 200.0;
  double x3 = x * x * x;
  return 8.0 * x + 10.0 * std::log10(1.0 + x3 * x3);
}

bool FinalIfOffset(const PathTuning& t, double f, double* offset) {
  if (t.vlf) {
    *offset = f - (t.path_dds - kVlfOffset);
    return true;
  }
  if (f < 0) return false;
  double if1 = t.first_lo - f;
  if (std::fabs(if1 - kFirstIf) > kFirstIfHalfWidth) return false;
  double if2 = std::fabs(if1 - t.second_lo);
  *offset = if2 - t.path_dds - kFinalIf;
  return true;
}

double ReceiveFrequency(const PathTuning& t) {
  if (t.vlf) return t.path_dds - kVlfOffset;
  double if2 = t.path_dds + kFinalIf;
  // The first IF lies on the side of the second LO that is nearer 5 GHz.
  double below = t.second_lo - if2;
  double above = t.second_lo + if2;
  double if1 = std::fabs(below - kFirstIf) < std::fabs(above - kFirstIf) ? below : above;
  return t.first_lo - if1;
}

}  // namespace sim
