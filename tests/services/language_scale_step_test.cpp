/*
 * Checks RoundToScaleStep, which moves a value to the next larger or smaller step of a 1, 2, 5,
 * 10, 20, ... scale that ends at 1 below and 15000 above, and sends NaN to the bottom step.
 */
#include "src/services/language_scale_step.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct StepCase {
  bool up;
  double value;
  double expected;
};

TEST(RoundToScaleStepTest, StepsAlongTheOneTwoFiveSeries) {
  // An exact step moves on rather than staying (up from 10 gives 20, down from 10 gives 5) except
  // at the top, where 15000 and 1e9 both stay at 15000.
  const StepCase cases[] = {
      {true, 7, 10},          {true, 10, 20},        {true, 12000, 15000}, {true, 15000, 15000},
      {true, 1e9, 15000},     {true, 0.5, 1},        {true, -3, 1},        {true, 1, 2},
      {true, 4999.9, 5000},   {true, 9999, 10000},   {false, 7, 5},        {false, 10, 5},
      {false, 1.5, 1},        {false, 15000, 10000}, {false, 10001, 10000}, {false, 10000, 5000},
      {false, 2, 1},          {false, 2.5, 2},       {false, 0, 1},        {false, 100.5, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToScaleStep(c.up, c.value), c.expected) << (c.up ? "up from " : "down from ") << c.value;
  }
}

TEST(RoundToScaleStepTest, NotANumberGivesTheBottomStep) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(RoundToScaleStep(true, nan), 1);
  EXPECT_EQ(RoundToScaleStep(false, nan), 1);
}

}  // namespace
