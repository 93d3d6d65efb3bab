/*
 * Checks SmoothBytes and SmoothFloats against the moving average over 2h + 1 points, where
 * positions beyond either end take the first or last value. Byte results are truncated to whole
 * levels. Float results must match a direct double-precision sum, also when the window is wider
 * than the row or the output is the input row itself.
 */
#include "src/instrument/systemmath_smoothing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// The moving average by its definition, for comparison.
std::vector<double> DirectAverage(const std::vector<float>& source, int h) {
  const int n = static_cast<int>(source.size());
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    // std::clamp repeats the edge values, which is the edge rule the functions under test must
    // follow.
    for (int j = -h; j <= h; ++j) sum += source[std::clamp(i + j, 0, n - 1)];
    out[i] = sum / (2 * h + 1);
  }
  return out;
}

TEST(SmoothBytesTest, EdgesRepeatTheFirstAndLastValue) {
  struct Case {
    std::vector<std::uint8_t> source;
    int h;
    std::vector<std::uint8_t> expected;
  };
  // For {0, 0, 255} with h 1: (0+0+0)/3 = 0, (0+0+255)/3 = 85, (0+255+255)/3 = 170. For {100, 200}
  // with h 10: eleven 100s and ten 200s give 3100 / 21, truncated to 147.
  const Case cases[] = {
      {{0, 0, 255}, 1, {0, 85, 170}},
      {{255, 0, 0}, 1, {170, 85, 0}},
      {{10, 20, 30, 40}, 0, {10, 20, 30, 40}},
      {{10, 20, 30, 40}, -2, {10, 20, 30, 40}},
      {{1, 2}, 1, {1, 1}},                 // (1+1+2)/3, (1+2+2)/3 truncated
      {{0, 9, 0, 0, 0, 9}, 2, {1, 1, 1, 3, 3, 5}},
      {{100, 200}, 10, {147, 152}},        // window far wider than the row
      {{7}, 3, {7}},
  };
  for (const Case& c : cases) {
    // Filling with 99 shows that every point is written, including when h is zero or negative and
    // the row is only copied.
    std::vector<std::uint8_t> out(c.source.size(), 99);
    SmoothBytes(c.source.data(), out.data(), static_cast<int>(c.source.size()), c.h);
    EXPECT_THAT(out, ElementsAreArray(c.expected)) << "h " << c.h;
  }
}

TEST(SmoothFloatsTest, EqualsTheDirectAverageOverLongRowsForEveryWidth) {
  // A fixed seed keeps the random rows the same from run to run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> level(0.0f, 255.0f);
  struct Case {
    int length, h;
  };
  // Rows longer than the sliding blocks; the last window is wider than its row.
  for (const Case c : {Case{20000, 0}, Case{20000, 1}, Case{20000, 6}, Case{20000, 40},
                       Case{20000, 200}, Case{3000, 5000}}) {
    std::vector<float> source(c.length);
    for (float& v : source) v = level(random);
    std::vector<float> out(source.size());
    SmoothFloats(source.data(), out.data(), c.length, c.h);
    const std::vector<double> expected = DirectAverage(source, c.h);
    for (int i = 0; i < c.length; ++i)
      ASSERT_NEAR(out[i], expected[i], 1e-4) << "h " << c.h << " point " << i;
  }
}

TEST(SmoothFloatsTest, IntegerLevelsAverageExactly) {
  const std::vector<float> source = {0, 0, 255, 255, 0, 3};
  std::vector<float> out(source.size());
  SmoothFloats(source.data(), out.data(), 6, 1);
  const std::vector<double> expected = DirectAverage(source, 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], static_cast<float>(expected[i])) << i;
}

TEST(SmoothFloatsTest, InPlaceGivesTheSameAsIntoAnotherRow) {
  std::vector<float> row = {5, 1, 9, 2, 8, 3, 7};
  std::vector<float> separate(row.size());
  SmoothFloats(row.data(), separate.data(), 7, 2);
  SmoothFloats(row.data(), row.data(), 7, 2);
  EXPECT_EQ(row, separate);
  // A null source and a zero length must both leave the row as it was.
  SmoothFloats(nullptr, row.data(), 7, 2);
  SmoothFloats(row.data(), row.data(), 0, 2);
  EXPECT_EQ(row, separate);
}

}  // namespace
