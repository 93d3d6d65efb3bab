#pragma once

#include <vector>

// A sampled curve: Count values from Start in steps of Step up to Stop (MHz
// for the IF filter adjustment), with the level range its display shows.
class TestGraph {
 public:
  TestGraph(double start, double stop, double step, double minimum, double maximum);

  // New parameters; every value 0.
  void Reset(double start, double stop, double step, double minimum, double maximum);
  // Value i; ignored outside 0..Count-1.
  void SetValue(int i, double value);
  double XAtIndex(int i) const;
  // The value at the index of x; 0 outside Start..Stop.
  double ValueAt(double x) const;
  // Every value becomes the mean of the 2n + 1 unsmoothed values around it;
  // positions before the start count as the first value, beyond the end as
  // the last.
  void Smooth(int halfWidth);
  // The index of the peak: the maximum of the upper half (last index on
  // ties) against that of the lower half (first index on ties), each taken
  // as the middle of its plateau; the lower half wins a tie.
  int FindPeak() const;
  // Width in x between the outermost values that reach (100 - percent) % of
  // 255, scanning in from both ends.
  double WidthAtLevel(double percent) const;

  double Start = 0, Stop = 0, Step = 0;
  double Minimum = 0, Maximum = 0;
  int Count = 0;
  std::vector<double> Values;
};
