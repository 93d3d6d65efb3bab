/*
 * Tests the locale-aware number-text helpers and IniFile, which reads and writes keyed values in
 * bracketed sections of a text file. The number tests switch the default locale with ScopedLocale
 * and check each format under a point and a comma separator. The IniFileTest fixture gives each
 * test a TempFolder and an IniFile on TEST.INI inside it. Each case stores raw text, makes one
 * read or write, and compares the file's exact bytes. The failure tests make writing impossible in
 * four ways and check three things: the IniWriteError text names the path, the old file is
 * unchanged, and no other file is left in the folder.
 */
#include "platform/core/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/locale_format.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::IniFile;
using platform::IniWriteError;

using testsupport::ScopedLocale;
using testsupport::Separator;

// Lowers the file-size limit (and ignores the signal that exceeding it
// raises), so that writing a file fails part-way as on a full disk.
class ScopedFileSizeLimit {
 public:
  // Saves the current limits and the SIGXFSZ handler before changing anything, so the destructor
  // can restore both. Only the soft limit is lowered, which leaves the hard limit high enough to
  // raise it back. With SIGXFSZ ignored, a write past the limit fails with an error instead of
  // ending the process.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() {
    // Restores in reverse order, so the signal is ignored until the old limit is back.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  // Copying is deleted so the saved limit and handler are restored exactly once.
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = SIG_DFL;
};

// The text of the IniWriteError that `write` raises, or nullopt when it
// raises none.
std::optional<std::string> WriteErrorOf(const std::function<void()>& write) {
  // Only IniWriteError is caught; any other exception propagates and fails the test.
  try {
    write();
  } catch (const IniWriteError& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

// The complete message the tests expect IniWriteError to carry for a path. Expectations compare it
// whole, so any change to the message must be made here too.
std::string ExpectedWriteError(const std::string& path) { return "In " + path + " kann nicht geschrieben werden"; }

// Lists the entries directly inside a folder, sorted so comparisons don't depend on directory
// order. Tests use it to show that a write left nothing beside the ini file.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps only the permission, setuid, setgid and sticky bits, dropping the file-type bits, so
// results compare to plain modes such as 0640. A failed stat is reported and yields 0.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
// The one file each IniFileTest case works on; the NamesIn checks expect it to be the folder's
// only entry.
constexpr char kIni[] = "TEST.INI";

// ---------------------------------------------------------------------------
// Number texts

TEST(LocaleDecimalSeparatorTest, FollowsTheDefaultLocale) {
  {
    // Scoped so the comma locale is undone before the dot locale is set, showing that the
    // separator follows each change.
    ScopedLocale comma(Separator::Comma);
    EXPECT_EQ(platform::LocaleDecimalSeparator(), ',');
  }
  ScopedLocale dot(Separator::Dot);
  EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
}

// A number format's text of each value, in a point and in a comma locale.
struct LocaleCase {
  // One value with its expected text under each separator; the two texts differ only in the
  // separator.
  double value;
  const char* dot;
  const char* comma;
};

// Formats each value once under a dot locale and once under a comma locale. The inner scope
// restores the locale before the comma one is set. SCOPED_TRACE labels any failure with the dot
// text.
void ExpectInBothLocales(std::string (*format)(double), const std::vector<LocaleCase>& cases) {
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.dot);
    {
      ScopedLocale dot(Separator::Dot);
      EXPECT_EQ(format(c.value), c.dot);
    }
    ScopedLocale comma(Separator::Comma);
    EXPECT_EQ(format(c.value), c.comma);
  }
}

TEST(FloatToTextTest, GeneralFormatInBothLocales) {
  // Shows the general format's rules. It keeps at most 15 significant digits (1/3 gives fifteen
  // 3s; 1234567890123456 rounds to 1.23456789012346E15). It switches to exponent form from 1E15
  // upward and below 0.0001 (0.0001 stays plain, 0.00001 becomes 1E-5). The exponent has an
  // uppercase E, no plus sign and no leading zeros. Negative zero prints as 0, and NAN and INF
  // look the same in both locales.
  ExpectInBothLocales(platform::FloatToText, {
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {3.0, "3", "3"},
      {-3.0, "-3", "-3"},
      {1.5, "1.5", "1,5"},
      {-12.25, "-12.25", "-12,25"},
      {0.1, "0.1", "0,1"},
      {0.0001, "0.0001", "0,0001"},
      {0.00001, "1E-5", "1E-5"},
      {1.5e-5, "1.5E-5", "1,5E-5"},
      {1e-100, "1E-100", "1E-100"},
      {1e20, "1E20", "1E20"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {1e15, "1E15", "1E15"},
      {1234567890123456.0, "1.23456789012346E15", "1,23456789012346E15"},
      {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
      {static_cast<double>(0.1f), "0.100000001490116", "0,100000001490116"},
      {16777216.0, "16777216", "16777216"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308", "1,79769313486232E308"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
      {kInf, "INF", "INF"},
      {-kInf, "-INF", "-INF"},
  });
}

// Fixes the decimals at two so FixedToText fits the one-argument signature ExpectInBothLocales
// takes.
std::string TwoDecimals(double value) { return platform::FixedToText(value, 2); }

TEST(FixedToTextTest, TwoDecimalsRoundHalvesAwayFromZeroInBothLocales) {
  // Halves round away from zero (0.125 gives 0.13, -0.125 gives -0.13). A negative value that
  // rounds to zero loses its sign (-0.004 gives 0.00). No thousands separator is added (1234.50).
  ExpectInBothLocales(TwoDecimals, {
      {0.125, "0.13", "0,13"},     {-0.125, "-0.13", "-0,13"}, {0.005, "0.01", "0,01"},
      {1.5, "1.50", "1,50"},       {-0.004, "0.00", "0,00"},   {-0.0, "0.00", "0,00"},
      {1234.5, "1234.50", "1234,50"},
  });
  // 1e300 is written without an exponent: 301 integer digits, then the separator and two decimals
  // at offset 301. Only the first four digits are checked, because 1e300 is not exact in a double
  // and its later digits are not zeros.
  ScopedLocale dot(Separator::Dot);
  EXPECT_EQ(TwoDecimals(1e300).substr(0, 4), "1000");
  EXPECT_EQ(TwoDecimals(1e300).substr(301), ".00");
}

TEST(FixedToTextTest, DecimalsAsTheFormatGivesThemInBothLocales) {
  struct Case {
    double value;
    int decimals;
    const char* dot;
    const char* comma;
  };
  // -5.26 to one decimal gives -5.3, and -0.04 gives 0.0 with no sign. 1499.96 carries into
  // 1500.0, and 0.25 rounds its half away from zero to 0.3. Zero decimals drop the separator
  // entirely (2). A value of 1.005e15 is still written in full, not with an exponent.
  const Case cases[] = {
      {0.0, 1, "0.0", "0,0"},         {7500.0, 1, "7500.0", "7500,0"},   {433.9, 3, "433.900", "433,900"},
      {-5.26, 1, "-5.3", "-5,3"},     {-0.04, 1, "0.0", "0,0"},          {1499.96, 1, "1500.0", "1500,0"},
      {2.0, 0, "2", "2"},             {0.25, 1, "0.3", "0,3"},           {-1.005e15, 1, "-1005000000000000.0", "-1005000000000000,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dot);
    {
      ScopedLocale dot(Separator::Dot);
      EXPECT_EQ(platform::FixedToText(c.value, c.decimals), c.dot);
    }
    ScopedLocale comma(Separator::Comma);
    EXPECT_EQ(platform::FixedToText(c.value, c.decimals), c.comma);
  }
}

TEST(TextToFloatTest, AcceptsOnlyTheLocaleNotation) {
  struct Case {
    const char* text;
    Separator locale;
    std::optional<double> expected;
  };
  // Blanks around the text and a leading sign are allowed. Either side of the separator may be
  // empty, but not both. An exponent needs at least one digit and may carry a sign. Only the
  // current locale's separator is accepted, so 1,5 fails under a dot locale. NAN, INF, hex text,
  // inner blanks and values beyond a double's range (1e400) all give nullopt.
  const Case cases[] = {
      {"1.5", Separator::Dot, 1.5},
      {"  1.5  ", Separator::Dot, 1.5},
      {"-2", Separator::Dot, -2.0},
      {"+2", Separator::Dot, 2.0},
      {".5", Separator::Dot, 0.5},
      {"5.", Separator::Dot, 5.0},
      {"1E20", Separator::Dot, 1e20},
      {"1.5e-5", Separator::Dot, 1.5e-5},
      {"1e+3", Separator::Dot, 1000.0},
      {"0.100000001490116", Separator::Dot, 0.100000001490116},
      {"1,5", Separator::Comma, 1.5},
      {"-1,5E3", Separator::Comma, -1500.0},
      {" ,25 ", Separator::Comma, 0.25},
      {"1,5", Separator::Dot, std::nullopt},
      {"1.5", Separator::Comma, std::nullopt},
      {"", Separator::Dot, std::nullopt},
      {"   ", Separator::Dot, std::nullopt},
      {".", Separator::Dot, std::nullopt},
      {"-", Separator::Dot, std::nullopt},
      {"abc", Separator::Dot, std::nullopt},
      {"1.5.2", Separator::Dot, std::nullopt},
      {"1e", Separator::Dot, std::nullopt},
      {"1e+", Separator::Dot, std::nullopt},
      {"e5", Separator::Dot, std::nullopt},
      {"--1", Separator::Dot, std::nullopt},
      {"1 5", Separator::Dot, std::nullopt},
      {"1.5x", Separator::Dot, std::nullopt},
      {"0x10", Separator::Dot, std::nullopt},
      {"NAN", Separator::Dot, std::nullopt},
      {"INF", Separator::Dot, std::nullopt},
      {"1e400", Separator::Dot, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    ScopedLocale locale(c.locale);
    EXPECT_EQ(platform::TextToFloat(c.text), c.expected);
  }
}

TEST(TextToIntegerTest, DecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // Leading blanks are accepted but trailing ones are not ("12 " fails). Hex is read after $ or 0x
  // in either case, with a minus allowed before $ (-$10 is -16). Hex text is taken as 32 bits, so
  // $FFFFFFFF is -1 and 0x80000000 is INT32_MIN. Leading zeros don't count toward the width
  // ($0000000FF is 255), but a ninth significant digit overflows. Decimal text outside the int32
  // range gives nullopt.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"  12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"$FF", 255},
      {"$ff", 255},
      {"0xff", 255},
      {"0XFF", 255},
      {"$00FF00", 65280},
      {"0x00FF00", 65280},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"0x80000000", std::numeric_limits<int32_t>::min()},
      {"$7FFFFFFF", 2147483647},
      {"$0000000FF", 255},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$G", std::nullopt},
      {"12 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"clLime", std::nullopt},
      {"x10", std::nullopt},
      {"00x10", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(platform::TextToInteger(c.text), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Reading

class IniFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return folder_.File(kIni); }
  // Store and Stored work on the raw bytes, so tests see exact line endings.
  void Store(const std::string& text) const { folder_.WriteFile(kIni, text); }
  std::string Stored() const { return folder_.ReadFile(kIni); }
  bool Exists() const { return std::filesystem::exists(Path()); }

  testsupport::TempFolder folder_;
  // Declared after folder_ so folder_ is built first; Path() in this initializer depends on it.
  IniFile ini_{Path()};
};

TEST_F(IniFileTest, ReadsLikeTheProfileFunctions) {
  struct Case {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;
  };
  const std::string fallback = "<default>";
  // Section and key names match regardless of case and surrounding blanks. A value is trimmed,
  // then loses one pair of matching quotes of either kind. Only the first matching section is
  // searched and its first matching key used. Lines starting with ';' after blanks are comments,
  // and keys before any header belong to no section. A value is cut to 2047 characters.
  const Case cases[] = {
      {"CRLF lines", "[FORM]\r\nLeft=5\r\n", "FORM", "Left", "5"},
      {"LF lines", "[FORM]\nLeft=5\n", "FORM", "Left", "5"},
      {"last line without ending", "[FORM]\nLeft=5", "FORM", "Left", "5"},
      {"names ignore case", "[form]\nlEFT=5\n", "FORM", "LEFT", "5"},
      {"blanks around names", "  [ FORM ]  \n  Left\t=  5  \n", " FORM ", " Left ", "5"},
      {"blank inside key", "[A]\nmy key=1\n", "A", "my key", "1"},
      {"empty value", "[A]\nk=\n", "A", "k", ""},
      {"double quotes", "[A]\nk= \" a b \" \n", "A", "k", " a b "},
      {"single quotes", "[A]\nk='x'\n", "A", "k", "x"},
      {"one pair of quotes only", "[A]\nk=\"\"x\"\"\n", "A", "k", "\"x\""},
      {"unmatched quotes", "[A]\nk=\"x'\n", "A", "k", "\"x'"},
      {"lone quote", "[A]\nk=\"\n", "A", "k", "\""},
      {"equals sign in value", "[A]\nk=a=b\n", "A", "k", "a=b"},
      {"first key wins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
      {"first section wins", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
      {"later duplicate section unseen", "[A]\nk=1\n[A]\nj=2\n", "A", "j", fallback},
      {"commented key", "[A]\n;k=1\n  ; k=2\n", "A", "k", fallback},
      {"commented section", ";[A]\nk=1\n", "A", "k", fallback},
      {"key of another section", "[A]\nk=1\n[B]\n", "B", "k", fallback},
      {"key before any section", "k=1\n[A]\n", "A", "k", fallback},
      {"missing section", "[A]\nk=1\n", "B", "k", fallback},
      {"line without equals sign", "[A]\nk\n", "A", "k", fallback},
      {"empty file", "", "A", "k", fallback},
      {"long value truncated", "[A]\nk=" + std::string(3000, 'x') + "\n", "A", "k", std::string(2047, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, so nothing carries over from the previous case.
    Store(c.file);
    EXPECT_EQ(ini_.ReadString(c.section, c.key, fallback), c.expected);
  }
}

TEST_F(IniFileTest, MissingFileGivesTheFallbacksAndStaysMissing) {
  EXPECT_EQ(ini_.ReadString("A", "k", "dflt"), "dflt");
  EXPECT_EQ(ini_.ReadInteger("A", "k", -7), -7);
  EXPECT_TRUE(ini_.ReadBool("A", "k", true));
  EXPECT_FALSE(ini_.ReadBool("A", "k", false));
  EXPECT_EQ(ini_.ReadFloat("A", "k", 2.5), 2.5);
  // Reading a missing file must not create it.
  EXPECT_FALSE(Exists());
}

TEST_F(IniFileTest, ReadIntegerFallsBackOnEmptyOrUnreadableValues) {
  struct Case {
    const char* value;
    int32_t expected;
  };
  // Accepts the notations TextToInteger does, hex included. Empty, non-numeric or fractional text
  // gives the fallback 99.
  const Case cases[] = {{"12", 12}, {"-3", -3}, {"0x10", 16}, {"$10", 16}, {"", 99}, {"twelve", 99}, {"1.0", 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Store(std::string("[A]\r\nk=") + c.value + "\r\n");
    EXPECT_EQ(ini_.ReadInteger("A", "k", 99), c.expected);
  }
}

TEST_F(IniFileTest, ReadBoolIsNonzeroInteger) {
  struct Case {
    const char* value;
    bool fallback;
    bool expected;
  };
  // Any integer other than zero reads as true and 0 as false. Text that isn't an integer, even
  // empty, returns the fallback unchanged.
  const Case cases[] = {
      {"1", false, true}, {"2", false, true},   {"-1", false, true}, {"0", true, false},
      {"", false, false}, {"", true, true},     {"yes", false, false}, {"yes", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.fallback ? " / true" : " / false"));
    Store(std::string("[A]\nk=") + c.value + "\n");
    EXPECT_EQ(ini_.ReadBool("A", "k", c.fallback), c.expected);
  }
}

TEST_F(IniFileTest, ReadFloatFallsBackOnEmptyOrUnreadableValues) {
  struct Case {
    const char* value;
    Separator locale;
    double expected;
  };
  // The value must use the locale's separator; 1.5 under a comma locale is unreadable and gives
  // the fallback -1.
  const Case cases[] = {
      {"1.5", Separator::Dot, 1.5}, {"1,5", Separator::Comma, 1.5}, {"1.5", Separator::Comma, -1.0},
      {"1,5", Separator::Dot, -1.0}, {"", Separator::Dot, -1.0},     {"abc", Separator::Dot, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ScopedLocale locale(c.locale);
    Store(std::string("[A]\nk=") + c.value + "\n");
    EXPECT_EQ(ini_.ReadFloat("A", "k", -1.0), c.expected);
  }
}

// Nothing is cached between reads. A change made by Store, or by a second IniFile on the same
// path, is seen by the very next read.
TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow) {
  Store("[A]\nk=1\n");
  EXPECT_EQ(ini_.ReadInteger("A", "k", 0), 1);
  Store("[A]\nk=2\n");
  EXPECT_EQ(ini_.ReadInteger("A", "k", 0), 2);

  IniFile other(Path());
  other.WriteInteger("A", "k", 3);
  EXPECT_EQ(ini_.ReadInteger("A", "k", 0), 3);
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(IniFileTest, WriteChangesOnlyWhatItMust) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file yet
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // Mixes CRLF and LF endings, a leading comment, blank-only lines, a padded key under a
  // differently cased header and a last line with no ending. Each case can then show what a write
  // leaves untouched.
  const std::string mixed =
      "; settings\r\n"
      "\r\n"
      "[Form]\n"
      "  LEFT = 5  \n"
      "Other=x\r\n"
      "   \r\n"
      "[GRID]\r\n"
      "; colour\r\n"
      "Color=1";
  // Replacing keeps the key's existing spelling and its line ending, but drops the padding
  // (LEFT=7). In every case here, added lines end in CRLF and go after the section's last
  // non-blank line, comments included. A missing section is appended at the end with its header.
  // An unterminated last line gets CRLF before anything follows it. The value is stored exactly as
  // given.
  const Case cases[] = {
      {"creates the file", std::nullopt, "FORM", "Left", "7", "[FORM]\r\nLeft=7\r\n"},
      {"fills an empty file", "", "FORM", "Left", "7", "[FORM]\r\nLeft=7\r\n"},
      {"replaces in place keeping spelling, ending and other lines", mixed, "FORM", "Left", "7",
       "; settings\r\n\r\n[Form]\nLEFT=7\nOther=x\r\n   \r\n[GRID]\r\n; colour\r\nColor=1"},
      {"replaces the last line without adding an ending", mixed, "grid", "color", "2",
       "; settings\r\n\r\n[Form]\n  LEFT = 5  \nOther=x\r\n   \r\n[GRID]\r\n; colour\r\nColor=2"},
      {"inserts after the last non-blank line of the section", mixed, "FORM", "Top", "9",
       "; settings\r\n\r\n[Form]\n  LEFT = 5  \nOther=x\r\nTop=9\r\n   \r\n[GRID]\r\n; colour\r\nColor=1"},
      {"ends an unterminated last line before inserting", mixed, "GRID", "Size", "3",
       "; settings\r\n\r\n[Form]\n  LEFT = 5  \nOther=x\r\n   \r\n[GRID]\r\n; colour\r\nColor=1\r\nSize=3\r\n"},
      {"inserts right after a lone header", "[A]\r\n\r\n[B]\r\nk=1\r\n", "A", "k", "2",
       "[A]\r\nk=2\r\n\r\n[B]\r\nk=1\r\n"},
      {"a comment line belongs to the section", "[A]\nk=1\n;note\n\n[B]\n", "A", "j", "2",
       "[A]\nk=1\n;note\nj=2\r\n\n[B]\n"},
      {"appends a missing section", "[A]\nk=1\n", "B", "k", "2", "[A]\nk=1\n[B]\r\nk=2\r\n"},
      {"appends after an unterminated last line", "[A]\nk=1", "B", "k", "2", "[A]\nk=1\r\n[B]\r\nk=2\r\n"},
      {"a commented key is not replaced", "[A]\n;k=1\n", "A", "k", "2", "[A]\n;k=1\nk=2\r\n"},
      {"keys before any section are foreign", "k=1\n", "A", "k", "2", "k=1\n[A]\r\nk=2\r\n"},
      {"only the first duplicate section and key change", "[A]\nk=1\nk=1\n[A]\nk=1\n", "a", "K", "2",
       "[A]\nk=2\nk=1\n[A]\nk=1\n"},
      {"blanks around the names are dropped", "", " A ", " k ", "v", "[A]\r\nk=v\r\n"},
      {"the value is written as given", "[A]\nk=1\n", "A", "k", " two words ", "[A]\nk= two words \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first so the nullopt case really starts with no file.
    std::filesystem::remove(Path());
    if (c.before) Store(*c.before);
    ini_.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(Stored(), c.after);
    // Only TEST.INI may remain; any temporary left from replacing the file would appear here.
    EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::string>{kIni});
  }
}

TEST_F(IniFileTest, AddSectionAppendsOnlyAMissingSection) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file yet
    const char* section;
    bool held;
    std::string after;
  };
  // HasSection ignores case and blanks, so an existing section, even an empty one, leaves the file
  // byte-for-byte unchanged. Otherwise the header is appended with CRLF, after ending an
  // unterminated last line first. A backslash in the name is written as is.
  const Case cases[] = {
      {"creates the file", std::nullopt, "Software\\X", false, "[Software\\X]\r\n"},
      {"appends after the other sections", "[A]\nk=1\n", "B", false, "[A]\nk=1\n[B]\r\n"},
      {"ends an unterminated last line first", "[A]\nk=1", "B", false, "[A]\nk=1\r\n[B]\r\n"},
      {"an existing section is kept as it is", "[a]\nk=1", " A ", true, "[a]\nk=1"},
      {"an empty existing section too", "[A]\n[B]\n", "B", true, "[A]\n[B]\n"},
      {"a commented section is not one", ";[A]\n", "A", false, ";[A]\n[A]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path());
    if (c.before) Store(*c.before);
    EXPECT_EQ(ini_.HasSection(c.section), c.held);
    ini_.AddSection(c.section);
    EXPECT_TRUE(ini_.HasSection(c.section));
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::string>{kIni});
  }
}

// A folder at the file's path reads as holding no section. AddSection raises the write error
// rather than removing or replacing the folder.
TEST(IniFileFailureTest, AddSectionRefusesAFolderInPlaceOfTheFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.File(kIni);
  std::filesystem::create_directory(path);
  IniFile ini(path);
  EXPECT_FALSE(ini.HasSection("A"));
  EXPECT_EQ(WriteErrorOf([&] { ini.AddSection("A"); }), ExpectedWriteError(path));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(IniFileTest, TypedWritesUseTheirNotation) {
  ScopedLocale dot(Separator::Dot);
  ini_.WriteInteger("A", "int", -5);
  ini_.WriteBool("A", "yes", true);
  ini_.WriteBool("A", "no", false);
  ini_.WriteFloat("A", "float", 1.5);
  ini_.WriteFloat("A", "whole", 3.0);
  // Integers are written in decimal and booleans as 1 and 0. Floats use the general format, so 3.0
  // becomes 3. Each new key goes after the last one, in the section the first write created.
  EXPECT_EQ(Stored(), "[A]\r\nint=-5\r\nyes=1\r\nno=0\r\nfloat=1.5\r\nwhole=3\r\n");
}

TEST_F(IniFileTest, FloatsSurviveTheRoundTripInBothLocales) {
  // Each value has a text of at most 15 significant digits that parses back to the identical
  // double, so exact equality is expected under both separators.
  const double values[] = {0.0, 1.5, -2.25, 0.1, 1e20, 1.5e-5, -7.25e-300, 123456789012345.0, 16777216.0};
  for (Separator separator : {Separator::Dot, Separator::Comma}) {
    ScopedLocale locale(separator);
    for (double value : values) {
      SCOPED_TRACE(platform::FloatToText(value));
      ini_.WriteFloat("A", "k", value);
      EXPECT_EQ(ini_.ReadFloat("A", "k", -1.0), value);
    }
  }
}

TEST_F(IniFileTest, ReplacementKeepsTheModeOfTheOldFile) {
  Store("[A]\nk=1\n");
  // The new content replaces the file, but the permission bits set here must carry over.
  ASSERT_EQ(chmod(Path().c_str(), 0640), 0);
  ini_.WriteInteger("A", "k", 2);
  EXPECT_EQ(ModeOf(Path()), 0640u);
}

TEST_F(IniFileTest, NewFileGetsTheModeTheUmaskAllows) {
  for (mode_t mask : {mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    std::filesystem::remove(Path());
    const mode_t saved = umask(mask);
    ini_.WriteInteger("A", "k", 1);
    umask(saved);
    // A new file gets 0666 less the umask: 0644 under 022 and 0600 under 077. The umask is put
    // back right after the write so later cases and tests are unaffected.
    EXPECT_EQ(ModeOf(Path()), 0666u & ~mask);
  }
}

// ---------------------------------------------------------------------------
// Failed writes

TEST_F(IniFileTest, ReadOnlyFolderRefusesTheWriteAndKeepsTheFile) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write into a read-only folder";
  const std::string before = "; keep\r\n[A]\r\nk=1\r\n";
  Store(before);
  // Only the folder is made read-only; the file itself keeps its own mode. The write is still
  // expected to fail and leave the file as it was.
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0555), 0);
  const std::optional<std::string> error = WriteErrorOf([&] { ini_.WriteInteger("A", "k", 2); });
  // The folder's mode is restored before any checks run.
  chmod(folder_.Path().c_str(), 0755);
  EXPECT_EQ(error, ExpectedWriteError(Path()));
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::string>{kIni});
}

TEST_F(IniFileTest, WriteFailingPartWayKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string before = "; keep\r\n[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n";
  Store(before);
  std::optional<std::string> error;
  {
    // The limit equals the old file's size, so the new text, made larger by a 4000-character
    // value, can't be written in full. The old file must still read back unchanged with nothing
    // left beside it. The block lifts the limit before the checks.
    ScopedFileSizeLimit fullDisk(before.size());
    error = WriteErrorOf([&] { ini_.WriteString("A", "k", std::string(4000, 'v')); });
  }
  EXPECT_EQ(error, ExpectedWriteError(Path()));
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::string>{kIni});
}

TEST(IniFileFailureTest, MissingFolderRefusesTheWrite) {
  testsupport::TempFolder folder;
  // The parent folder doesn't exist, so the write fails and nothing at all is created in the
  // TempFolder.
  const std::string path = folder.File("absent/TEST.INI");
  IniFile ini(path);
  EXPECT_EQ(WriteErrorOf([&] { ini.WriteBool("A", "k", true); }), ExpectedWriteError(path));
  EXPECT_TRUE(NamesIn(folder.Path()).empty());
}

TEST(IniFileFailureTest, FolderInPlaceOfTheFileRefusesTheWriteAndReadsDefaults) {
  testsupport::TempFolder folder;
  const std::string path = folder.File(kIni);
  std::filesystem::create_directory(path);
  IniFile ini(path);
  // Reading a folder as the file gives the fallback. Writing raises the error and leaves the
  // folder where it was.
  EXPECT_EQ(ini.ReadInteger("A", "k", 5), 5);
  EXPECT_EQ(WriteErrorOf([&] { ini.WriteInteger("A", "k", 1); }), ExpectedWriteError(path));
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{kIni});
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
