/*
 * Computes a module's tuned-filter gain as the sum in dB of its output stage and four resonator
 * stages. Each resonator stage has a bell-shaped response around its own centre. All factory
 * spread comes from the two-entry kModules table.
 */
#include "tuned_filter.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

struct ModuleSpread {
  double tuning_point[4];  // first-group value that centres each stage
  double gain_db[4];       // each stage's own gain spread
  double output_optimum;   // ninth value of the best match
};

constexpr ModuleSpread kModules[2] = {
    {{142, 153, 147, 136}, {0.6, -0.4, 0.2, -0.7}, 140},
    {{139, 148, 151, 144}, {-0.3, 0.5, -0.6, 0.3}, 144},
};

constexpr double kTuningHzPerStep = 1e3;
constexpr double kTuningRangeEnd = 160;
constexpr double kNarrowestHalfWidth = 2e3;
constexpr double kWidestHalfWidth = 500e3;
constexpr double kOutputGainDb = -15;
constexpr double kOutputDbPerStep = 0.5;

}  // namespace

double TunedFilterGainDb(int module, const TunedFilterPots& pots, double offset) {
  // Any module number other than 1 uses entry 0.
  const ModuleSpread& spread = kModules[module == 1 ? 1 : 0];
  // For module 0 with ninth = 150, the value is 10 steps off the optimum of 140, giving -15 - 5 =
  // -20 dB.
  double gain = kOutputGainDb - kOutputDbPerStep * std::fabs(pots.ninth - spread.output_optimum);
  for (int i = 0; i < 4; ++i) {
    // For module 0, first[0] = 152 gives a tuning of 10 steps, putting the centre 10 kHz above
    // 10.7 MHz; a value below the tuning point puts the centre below.
    const double tuning = std::min<double>(pots.first[i], kTuningRangeEnd) - spread.tuning_point[i];
    const double centre = tuning * kTuningHzPerStep;
    // second = 0 gives 2 kHz and 255 gives 500 kHz.
    const double half_width =
        kNarrowestHalfWidth + (kWidestHalfWidth - kNarrowestHalfWidth) * pots.second[i] / 255.0;
    const double x = (offset - centre) / half_width;
    // One half width from the centre (x = 1), a stage's response term falls by about 3 dB. The
    // narrowest stage adds about 48 dB (20 log10 250).
    gain += 20.0 * std::log10(kWidestHalfWidth / half_width) + spread.gain_db[i] - 10.0 * std::log10(1.0 + x * x);
  }
  return gain;
}

}  // namespace sim
