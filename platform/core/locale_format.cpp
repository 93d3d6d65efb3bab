/*
 * Converts numbers to and from text using the current QLocale's decimal separator, reduced to one
 * ASCII character. Output is built in C notation by to_chars or snprintf, and its point is then
 * replaced. Input is checked by a Scanner-driven grammar and rewritten into C notation for
 * from_chars, or, for integers, accumulated directly with range checks.
 */
#include "platform/core/locale_format.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace platform {
namespace {

constexpr int kSignificantDigits = 15;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A small cursor over the text for the hand-written number grammars.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  // Past the end, Peek gives '\0', which no digit or sign test accepts, so every scanning loop
  // stops there.
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  void Skip(size_t count = 1) { pos_ += count; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) Skip();
  }
  // Consumes a '+' or '-' and tells whether it was a minus.
  bool TakeSign() {
    const char c = Peek();
    if (c != '+' && c != '-') return false;
    Skip();
    return c == '-';
  }
  // Moves the decimal digits at the cursor to `out` and returns how many there were.
  size_t TakeDigits(std::string& out) {
    size_t count = 0;
    for (; IsDigit(Peek()); ++count, Skip()) out.push_back(Peek());
    return count;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// "1.5e-05" -> "1.5E-5", "1e+20" -> "1E20".
std::string WithShortExponent(std::string_view general) {
  const size_t e = general.find('e');
  if (e == std::string_view::npos) return std::string(general);
  std::string result(general.substr(0, e));
  result.push_back('E');
  std::string_view exponent = general.substr(e + 1);
  if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
    if (exponent.front() == '-') result.push_back('-');
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  result.append(exponent);
  return result;
}

std::optional<int32_t> HexToInteger(Scanner& scan, bool negative) {
  uint64_t value = 0;
  size_t digits = 0;
  for (int digit; (digit = HexDigitValue(scan.Peek())) >= 0; ++digits, scan.Skip()) {
    value = value * 16 + static_cast<uint64_t>(digit);
    // Checked after each digit, so the 64-bit sum never overflows and any value above FFFFFFFF
    // fails.
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  if (digits == 0 || !scan.AtEnd()) return std::nullopt;
  uint32_t bits = static_cast<uint32_t>(value);
  // All 32 bits are taken as two's complement: "$FFFFFFFF" gives -1, and a minus negates modulo
  // 2^32, so "-$1" also gives -1.
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

std::optional<int32_t> DecimalToInteger(Scanner& scan, bool negative) {
  // One above the maximum, so -2147483648 passes the loop and only its positive form is refused
  // below.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  size_t digits = 0;
  for (; IsDigit(scan.Peek()); ++digits, scan.Skip()) {
    value = value * 10 + (scan.Peek() - '0');
    if (value > kLimit) return std::nullopt;
  }
  // Trailing characters, blanks included, make the text unreadable: "12 " fails.
  if (digits == 0 || !scan.AtEnd()) return std::nullopt;
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

char LocaleDecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  // An empty or non-ASCII separator falls back to '.', since the result must be a single char.
  if (separator.isEmpty() || separator.front().unicode() > 0x7F) return '.';
  return static_cast<char>(separator.front().unicode());
}

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) value = 0;  // no "-0"

  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, kSignificantDigits);
  // Example under a comma locale: 1234.5 gives "1234.5" from to_chars and "1234,5" here.
  std::string text = WithShortExponent(std::string_view(buffer, static_cast<size_t>(end - buffer)));
  if (const size_t point = text.find('.'); point != std::string::npos) text[point] = LocaleDecimalSeparator();
  return text;
}

std::string FixedToText(double value, int decimals) {
  // Clamped, so a negative count acts as 0 and anything above 15 as 15.
  decimals = std::clamp(decimals, 0, 15);
  const double scale = std::pow(10.0, decimals);
  const double units = std::round(std::fabs(value) * scale);
  char buffer[400];
  // Below 1e15 the scaled value fits a long long exactly; the negated test also sends NaN here.
  if (!(units < 1e15)) {  // huge, infinite or not a number: the C library's text
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (const size_t point = text.find('.'); point != std::string::npos) text[point] = LocaleDecimalSeparator();
    return text;
  }
  const auto whole = static_cast<long long>(units);
  const auto unit = static_cast<long long>(scale);
  // The sign comes only from a nonzero rounded value: -0.001 with 2 decimals gives "0.00", not
  // "-0.00".
  std::string text = value < 0 && whole != 0 ? "-" : "";
  text += std::to_string(whole / unit);
  if (decimals > 0) {
    // Zero-padded to the full width: 0.07 with 2 decimals has 7 units and prints "0" and "07".
    std::snprintf(buffer, sizeof buffer, "%0*lld", decimals, whole % unit);
    text += LocaleDecimalSeparator();
    text += buffer;
  }
  return text;
}

std::optional<double> TextToFloat(std::string_view text) {
  const char separator = LocaleDecimalSeparator();
  Scanner scan(text);
  std::string plain;  // the number in the C locale's notation, for from_chars

  scan.SkipBlanks();
  if (scan.TakeSign()) plain.push_back('-');
  size_t mantissaDigits = scan.TakeDigits(plain);
  // The AtEnd test keeps the '\0' that Peek gives past the end from counting as a separator.
  if (scan.Peek() == separator && !scan.AtEnd()) {
    scan.Skip();
    plain.push_back('.');
    mantissaDigits += scan.TakeDigits(plain);
  }
  // A bare sign or separator has no digits and fails here.
  if (mantissaDigits == 0) return std::nullopt;
  if (scan.Peek() == 'e' || scan.Peek() == 'E') {
    scan.Skip();
    plain.push_back('e');
    // A plus is consumed and dropped; only a minus reaches plain, so "1,5E+3" becomes "1.5e3".
    if (scan.TakeSign()) plain.push_back('-');
    if (scan.TakeDigits(plain) == 0) return std::nullopt;
  }
  scan.SkipBlanks();
  if (!scan.AtEnd()) return std::nullopt;

  double value = 0;
  const char* const end = plain.data() + plain.size();
  const auto [stop, error] = std::from_chars(plain.data(), end, value, std::chars_format::general);
  // A value outside double's range is reported by from_chars as an error and also gives nullopt.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<int32_t> TextToInteger(std::string_view text) {
  Scanner scan(text);
  scan.SkipBlanks();
  // The sign comes before the prefix: "-$10" gives -16.
  const bool negative = scan.TakeSign();
  if (scan.Peek() == '$') {
    scan.Skip();
    return HexToInteger(scan, negative);
  }
  // Peek(1) is '\0' after a lone "0", so that text is read as decimal; "0x" with no digits fails
  // in HexToInteger.
  if (scan.Peek() == '0' && (scan.Peek(1) == 'x' || scan.Peek(1) == 'X')) {
    scan.Skip(2);
    return HexToInteger(scan, negative);
  }
  return DecimalToInteger(scan, negative);
}

}  // namespace platform
