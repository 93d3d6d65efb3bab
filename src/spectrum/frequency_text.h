#pragma once

#include <string>
#include <string_view>

// Frequencies (MHz) as the frequency control shows and reads them.
namespace spectrum {

// The value with the format "0.000" and the locale's decimal separator.
std::string FormatMHz(double value);

// The leading decimal number of a typed text: blanks, an optional sign,
// digits with a point or the locale's decimal separator, an optional
// exponent; the rest is ignored. A text without a leading number, or one
// that names no number, reads as 0.
double ReadLeadingNumber(std::string_view text);

}  // namespace spectrum
