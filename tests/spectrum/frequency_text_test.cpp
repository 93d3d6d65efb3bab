/*
 * Checks the two frequency text helpers under both locale separators. FormatMHz always gives three
 * rounded decimals. ReadLeadingNumber takes the longest leading number and gives 0 when there is
 * none.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "src/spectrum/frequency_text.h"
#include "tests/support/scoped_locale.h"

namespace {

using spectrum::FormatMHz;
using spectrum::ReadLeadingNumber;
using testsupport::ScopedLocale;
using testsupport::Separator;

// 1234.5678 rounds to 1234.568, and a negative sign is kept.
TEST(FormatMHz, ThreeDecimalsWithTheLocaleSeparator) {
  const struct {
    Separator separator;
    double value;
    const char* text;
  } cases[] = {
      {Separator::Dot, 500, "500.000"},          {Separator::Dot, 0, "0.000"},
      {Separator::Dot, 1234.5678, "1234.568"},   {Separator::Dot, 15000, "15000.000"},
      {Separator::Dot, -12.3456, "-12.346"},     {Separator::Comma, 500, "500,000"},
      {Separator::Comma, 2500.25, "2500,250"},
  };
  for (const auto& c : cases) {
    ScopedLocale locale(c.separator);
    EXPECT_EQ(FormatMHz(c.value), c.text);
  }
}

// Leading spaces and one sign are accepted, and reading stops at the first character that cannot
// continue a number, so "750MHz" gives 750. Overflow gives infinity and underflow 0. In the dot
// locale a comma stops the number, while in the comma locale both separators are read.
TEST(ReadLeadingNumber, TakesTheLeadingNumberAndZeroForNone) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    Separator separator;
    const char* text;
    double value;
  } cases[] = {
      {Separator::Dot, "12.5", 12.5},     {Separator::Dot, "  7", 7},       {Separator::Dot, "+3", 3},
      {Separator::Dot, "-4.25", -4.25},   {Separator::Dot, ".5", 0.5},      {Separator::Dot, "750MHz", 750},
      {Separator::Dot, "1e3", 1000},      {Separator::Dot, "abc", 0},       {Separator::Dot, "", 0},
      {Separator::Dot, "-", 0},           {Separator::Dot, "+-3", 0},       {Separator::Dot, "nan", 0},
      {Separator::Dot, "1e999", inf},     {Separator::Dot, "-1e999", -inf}, {Separator::Dot, "1e-999", 0},
      {Separator::Dot, "12,5", 12},       {Separator::Comma, "12,5", 12.5}, {Separator::Comma, "12.5", 12.5},
      {Separator::Comma, "500,000", 500},
  };
  for (const auto& c : cases) {
    ScopedLocale locale(c.separator);
    // The comparison is exact, which also works for the infinite results.
    EXPECT_EQ(ReadLeadingNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
