#include "src/services/language_scale_step.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<double, 13> kSteps{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
constexpr double kTopStep = 15000;

}  // namespace

double RoundToScaleStep(bool up, double value) {
  // Tested from the top down, so a value that compares false everywhere
  // (not a number) ends at the bottom of the series.
  if (up) {
    for (std::size_t i = kSteps.size(); i-- > 0;) {
      if (value >= kSteps[i]) return i + 1 < kSteps.size() ? kSteps[i + 1] : kTopStep;
    }
    return kSteps.front();
  }
  for (std::size_t i = kSteps.size(); i-- > 1;) {
    if (value > kSteps[i]) return kSteps[i];
  }
  return kSteps.front();
}
