/*
 * Builds the frequency windows the frequency control holds, from a centre and span, a centre to
 * jump to, or a typed start and stop, and keeps them within 0..maxFrequency. WindowCenteredOn only
 * picks the span and then leaves the placing to WindowAround.
 */
#include "src/spectrum/frequency_window.h"

#include <algorithm>

namespace spectrum {
namespace {

// The least distance between start and stop of a typed range.
constexpr double kLeastRange = 1.0;

}  // namespace

double LimitValue(double value, double lo, double hi) {
  // A negated comparison, because NaN fails every comparison and so falls to lo here.
  if (!(value >= lo)) return lo;
  return value > hi ? hi : value;
}

FrequencyWindow WindowAround(double center, double span, double maxFrequency) {
  FrequencyWindow window;
  window.Span = LimitValue(span, 0.0, maxFrequency);
  const double half = window.Span / 2;
  // The centre is held half a span from each edge: centre 100, span 1000, max 15000 gives centre
  // 500 and window 0..1000.
  window.Center = LimitValue(center, half, maxFrequency - half);
  window.Start = std::max(window.Center - half, 0.0);
  window.Stop = std::min(window.Start + window.Span, maxFrequency);
  return window;
}

FrequencyWindow WindowCenteredOn(double center, double span, double smallestSpan, double maxFrequency) {
  const double kept = LimitValue(center, 0.0, maxFrequency);
  const double wanted = LimitValue(span, 0.0, maxFrequency);
  // This is the widest span the centre allows on both sides. For centre 10 it is 20, so span 1000
  // with smallest span 1 narrows to 20. For centre 0.3 the span becomes 1, and WindowAround moves
  // the centre to 0.5.
  const double fitting = 2 * std::min(kept, maxFrequency - kept);
  const double narrowed = std::min(wanted, std::max(fitting, std::min(wanted, smallestSpan)));
  return WindowAround(kept, narrowed, maxFrequency);
}

FrequencyWindow WindowBetween(double start, double stop, bool stopTyped, double maxFrequency) {
  double lo = start;
  double hi = stop;
  if (stopTyped) {
    // The typed stop is the one moved: start is limited first and stop is pushed at least 1 above
    // it. In the other branch stop is limited first and start is pulled below it.
    lo = LimitValue(lo, 0.0, maxFrequency - kLeastRange);
    hi = LimitValue(hi, lo + kLeastRange, maxFrequency);
  } else {
    hi = LimitValue(hi, kLeastRange, maxFrequency);
    lo = LimitValue(lo, 0.0, hi - kLeastRange);
  }
  FrequencyWindow window;
  window.Start = lo;
  window.Stop = hi;
  window.Span = hi - lo;
  window.Center = window.Span / 2 + lo;
  return window;
}

}  // namespace spectrum
