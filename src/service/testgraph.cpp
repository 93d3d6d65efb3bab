/*
 * Holds a sampled curve for the filter adjustment and measures it. Reset fixes the x grid and
 * zeroes Count values, SetValue fills them, Smooth averages them in place, and FindPeak and
 * WidthAtLevel read the result back as an index or an x width. XAtIndex maps an index to x as a
 * fraction of Start..Stop, so every method shares Count as the grid size, and Reset must run again
 * whenever the range changes.
 */
#include "src/service/testgraph.h"

#include <algorithm>
#include <cmath>

namespace {
// A quotient a rounding error short of a whole number counts as that number
// (10.2 to 11.2 MHz in steps of 0.005 MHz are 200 values).
constexpr double kCountTolerance = 1e-9;
constexpr double kFullScale = 255.0;
}  // namespace

TestGraph::TestGraph(double start, double stop, double step, double minimum, double maximum) {
  Reset(start, stop, step, minimum, maximum);
}

void TestGraph::Reset(double start, double stop, double step, double minimum, double maximum) {
  Start = start;
  Stop = stop;
  Step = step;
  Minimum = minimum;
  Maximum = maximum;
  // A step of 0 or below, or a Stop not above Start, gives Count 0 and an empty Values.
  const double quotient = step > 0 ? (stop - start) / step : 0;
  Count = quotient > 0 ? static_cast<int>(std::floor(quotient + kCountTolerance)) : 0;
  Values.assign(static_cast<std::size_t>(Count), 0.0);
}

void TestGraph::SetValue(int i, double value) {
  if (i >= 0 && i < Count) Values[static_cast<std::size_t>(i)] = value;
}

double TestGraph::XAtIndex(int i) const {
  // Index i lies i / Count of the way along, from Count and not from Step: 10.2 to 11.2 with Count
  // 200 puts index 100 at 10.7.
  return Count > 0 ? Start + static_cast<double>(i) / Count * (Stop - Start) : Start;
}

double TestGraph::ValueAt(double x) const {
  if (x < Start || x > Stop || Stop <= Start) return 0;
  // x equal to Stop gives index Count, which falls to the 0 branch.
  const int index = static_cast<int>((x - Start) / (Stop - Start) * Count);
  return index < Count ? Values[static_cast<std::size_t>(index)] : 0;
}

void TestGraph::Smooth(int halfWidth) {
  if (halfWidth <= 0 || Count == 0) return;
  // The averages read this copy, so values already smoothed don't feed later ones: 0, 3, 6 with
  // half-width 1 become 1, 3, 5.
  const std::vector<double> source = Values;
  for (int i = 0; i < Count; ++i) {
    double sum = 0;
    for (int j = i - halfWidth; j <= i + halfWidth; ++j) sum += source[static_cast<std::size_t>(std::clamp(j, 0, Count - 1))];
    Values[static_cast<std::size_t>(i)] = sum / (2 * halfWidth + 1);
  }
}

int TestGraph::FindPeak() const {
  if (Count == 0) return 0;
  const auto at = [&](int i) { return Values[static_cast<std::size_t>(i)]; };
  // Both scans start at Count / 2, so the middle value belongs to both halves.
  const int middle = Count / 2;
  int upper = middle;
  for (int i = middle; i < Count; ++i) {
    if (at(i) >= at(upper)) upper = i;
  }
  int lower = middle;
  for (int i = middle; i >= 0; --i) {
    if (at(i) >= at(lower)) lower = i;
  }
  int upperEnd = Count;
  for (int i = upper + 1; i < Count; ++i) {
    if (at(i) != at(upper)) {
      upperEnd = i;
      break;
    }
  }
  int lowerEnd = -1;
  for (int i = lower - 1; i >= 0; --i) {
    if (at(i) != at(lower)) {
      lowerEnd = i;
      break;
    }
  }
  // The strict > hands equal maxima to the lower half's pick.
  return at(upper) > at(lower) ? (upper + upperEnd) / 2 : (lower + lowerEnd) / 2;
}

double TestGraph::WidthAtLevel(double percent) const {
  // The level is measured against a fixed 255, not Minimum..Maximum: 50 percent gives 127.5 and 13
  // percent gives 221.85. With Count 0 both indices map to Start and the width is 0.
  const double level = (100.0 - percent) * 0.01 * kFullScale;
  const int middle = Count / 2;
  int first = middle;
  for (int i = 0; i < middle; ++i) {
    if (Values[static_cast<std::size_t>(i)] >= level) {
      first = i;
      break;
    }
  }
  int last = middle - 1;
  for (int i = Count - 1; i >= middle; --i) {
    if (Values[static_cast<std::size_t>(i)] >= level) {
      last = i;
      break;
    }
  }
  return XAtIndex(last) - XAtIndex(first);
}
