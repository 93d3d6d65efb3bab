/*
 * Converts frequencies in MHz between doubles and the text the frequency control shows. On the way
 * out the point is swapped for the locale's decimal separator, and on the way in it is swapped
 * back, so a formatted value reads back as the same number.
 */
#include "src/spectrum/frequency_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/core/locale_format.h"

namespace spectrum {

std::string FormatMHz(double value) {
  char text[64];
  // Three decimals, so 1234.5 gives "1234.500", and with a comma separator "1234,500".
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string result(text);
  const char separator = platform::LocaleDecimalSeparator();
  for (char& c : result) {
    if (c == '.') c = separator;
  }
  return result;
}

double ReadLeadingNumber(std::string_view text) {
  std::string number(text);
  // What the control shows in a comma locale must read back the same.
  const char separator = platform::LocaleDecimalSeparator();
  if (separator != '.') {
    for (char& c : number) {
      if (c == separator) c = '.';
    }
  }
  // Leading blanks and tabs are skipped, and an empty or all-blank text reads as 0.
  std::size_t begin = number.find_first_not_of(" \t");
  if (begin == std::string::npos) return 0.0;
  // from_chars takes no leading plus, so a lone '+' is stepped over. With "+-" the plus stays, the
  // parse fails and the text reads as 0.
  if (number[begin] == '+' && begin + 1 < number.size() && number[begin + 1] != '-') ++begin;
  double value = 0.0;
  const char* first = number.data() + begin;
  const char* last = number.data() + number.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Too small reads as 0, too large as an infinity of its sign.
    const std::string_view matched(first, static_cast<std::size_t>(end - first));
    // A negative exponent in the matched text marks underflow, as in "1e-400". Otherwise, as in
    // "-1e400", the first character gives the sign.
    if (matched.find("e-") != std::string_view::npos || matched.find("E-") != std::string_view::npos) return 0.0;
    const double huge = std::numeric_limits<double>::infinity();
    return *first == '-' ? -huge : huge;
  }
  // A text without digits and a parsed "nan" read as 0, while "inf" passes through as infinity.
  if (error != std::errc() || std::isnan(value)) return 0.0;
  return value;
}

}  // namespace spectrum
