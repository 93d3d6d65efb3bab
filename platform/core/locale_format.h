#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The decimal separator of the default locale ('.' or ',' for the usual
// locales; '.' when the locale's separator is not a single ASCII character).
char LocaleDecimalSeparator();

// General float format: up to 15 significant digits without trailing zeros,
// integral values without fraction ("3"), the exponent form only where %g
// would use it, written "1.5E-5" / "1E20". Uses the locale's decimal
// separator. NaN and infinities give "NAN", "INF" and "-INF".
std::string FloatToText(double value);

// Fixed format with `decimals` digits (0 to 15) after the locale's decimal
// separator, as the format strings "0.0", "0.00" and "0.000" give it
// ("12.5", "-0.250"): halves rounded away from zero, no sign on a value that
// rounds to zero.
std::string FixedToText(double value, int decimals);

// Strict float conversion: optional surrounding blanks, optional sign,
// digits with at most one locale decimal separator, optional exponent
// (e or E, optional sign, digits). Anything else, a value out of range or
// the separator of another locale gives nullopt.
std::optional<double> TextToFloat(std::string_view text);

// Integer conversion: optional leading blanks, optional sign, then decimal
// digits or hexadecimal digits after "$", "0x" or "0X". A hexadecimal value
// holds at most 32 bits and is taken as a signed 32-bit value ("$FFFFFFFF"
// is -1); a decimal value must fit into 32 bits. Trailing characters of any
// kind give nullopt.
std::optional<int32_t> TextToInteger(std::string_view text);

}  // namespace platform
