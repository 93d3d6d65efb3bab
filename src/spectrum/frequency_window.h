#pragma once

// The frequency window of the frequency control (all values in MHz) and the
// limits every window it reports keeps: start at least 0, stop at most the
// highest frequency.
namespace spectrum {

struct FrequencyWindow {
  double Center = 0.0;
  double Span = 0.0;
  double Start = 0.0;
  double Stop = 0.0;
};

// `value` within lo..hi; a value that is not a number gives lo.
double LimitValue(double value, double lo, double hi);

// The window of `span` around `center`, moved (never widened) so that it
// lies within 0..maxFrequency; a span wider than that range is narrowed to
// it. A centre that is not a number puts the window at 0.
FrequencyWindow WindowAround(double center, double span, double maxFrequency);

// The window around `center` (limited to 0..maxFrequency) as a jump to a
// peak asks for it: the centre stays, and where the window of `span` would
// leave 0..maxFrequency the span narrows until it fits. It never narrows
// below `smallestSpan` (nor widens); where even that does not fit, that
// window lies at the edge of the range.
FrequencyWindow WindowCenteredOn(double center, double span, double smallestSpan, double maxFrequency);

// The window from start to stop of a typed range. The edge the user typed
// is moved so that stop stays at least 1 above start; both lie within
// 0..maxFrequency.
FrequencyWindow WindowBetween(double start, double stop, bool stopTyped, double maxFrequency);

}  // namespace spectrum
