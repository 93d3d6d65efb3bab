/*
 * Checks IniService against a real INI file in a temporary folder. It covers the defaults given
 * when the file or a key is missing, and the section and keys each setter writes and in what
 * order. It also covers how values are parsed, including colour notations and floats under the
 * locale's decimal separator, the limits on DDS channels, and that a write keeps lines it does not
 * own. Each fixture instance has its own folder, its own service on that folder and a dot
 * separator unless a case switches the locale. A failed write throws platform::IniWriteError.
 */
#include "src/services/iniservice.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/ini_file.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/temp_folder.h"

// Found by argument-dependent lookup, so beside FormBounds in the global namespace.
static void PrintTo(const FormBounds& b, std::ostream* out) {
  *out << "{" << b.left << ", " << b.top << ", " << b.width << " x " << b.height
       << (b.maximized ? ", maximized}" : "}");
}

namespace {

// The file name every case reads and writes in the folder; the write error names it too.
constexpr char kIni[] = "ORVEXIV.INI";

using testsupport::ScopedLocale;
using testsupport::Separator;

// Every getter as a number, so that one table can hold them all.
using Getter = std::function<double(const IniService&)>;

class IniServiceTest : public ::testing::Test {
 protected:
  void Store(const std::string& text) const { folder_.WriteFile(kIni, text); }
  std::string Stored() const { return folder_.ReadFile(kIni); }
  bool Exists() const { return std::filesystem::exists(folder_.File(kIni)); }

  testsupport::TempFolder folder_;
  // Declared after folder_, so the folder exists when the service is built from its path.
  IniService ini_{folder_.Path()};
  // Sets a dot separator for the whole case; an inner ScopedLocale overrides it within its own
  // scope.
  ScopedLocale dot_{Separator::Dot};
};

// The process-wide Ini pointer starts null; the service fixture sets it in SetUp and clears it in
// TearDown.
TEST(IniServiceGlobalTest, NoInstanceUntilTheMainWindowMakesOne) { EXPECT_EQ(Ini, nullptr); }

TEST_F(IniServiceTest, WithoutTheFileEveryGetterGivesItsDefault) {
  struct Case {
    const char* name;
    Getter get;
    double expected;
  };
  // The colour defaults are the same 0x808080 for the grid and for both skins checked, 1 and 49.
  const Case cases[] = {
      {"grid colour", [](const IniService& s) { return s.GetGridColor(); }, 0x808080},
      {"grid transparence", [](const IniService& s) { return s.GetGridTransparence(); }, 127},
      {"grid size", [](const IniService& s) { return s.GetGridSize(); }, 3},
      {"display text colour", [](const IniService& s) { return s.GetDisplayTextColor(); }, 0xF0CAA6},
      {"display dims", [](const IniService& s) { return s.GetDisplayDims(); }, false},
      {"display background", [](const IniService& s) { return s.GetDisplayBgColor(); }, 0},
      {"DDS 0", [](const IniService& s) { return s.GetTestDds(0); }, 0},
      {"DDS 5", [](const IniService& s) { return s.GetTestDds(5); }, 0},
      {"DDS 0 on", [](const IniService& s) { return s.GetTestDdsOn(0); }, false},
      {"DDS 5 on", [](const IniService& s) { return s.GetTestDdsOn(5); }, false},
      {"main VCO", [](const IniService& s) { return s.GetTestMainVcoFreq(); }, 0},
      {"skin", [](const IniService& s) { return s.GetSkinNumber(); }, 1},
      {"skin 1 text colour", [](const IniService& s) { return s.GetSkinTextColor(1); }, 0x808080},
      {"skin 49 text colour", [](const IniService& s) { return s.GetSkinTextColor(49); }, 0x808080},
      {"language", [](const IniService& s) { return s.GetLanguageNumber(); }, 0},
      {"reference correction", [](const IniService& s) { return s.GetXo400Offset(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.get(ini_), c.expected);
  }

  int level900 = 0, level1800 = 0, level2100 = 0;
  ini_.GetGsmLevels(level900, level1800, level2100);
  // Each GSM level defaults to 70.
  EXPECT_EQ(level900, 70);
  EXPECT_EQ(level1800, 70);
  EXPECT_EQ(level2100, 70);

  EXPECT_EQ(ini_.LoadFormBounds(1920, 1080), (FormBounds{100, 100, 800, 600, false}));
  // Reading the defaults here created no file.
  EXPECT_FALSE(Exists());
}

TEST_F(IniServiceTest, FormBoundsFollowTheMaximizedRule) {
  struct Case {
    const char* name;
    std::string file;
    int screenWidth;
    int screenHeight;
    FormBounds expected;
  };
  const std::string bounds = "[FORM]\r\nLeft=5\r\nTop=6\r\nWidth=700\r\nHeight=500\r\n";
  // A set MAXIMIZED flag ignores the stored bounds and fits the screen with a margin. On 1920 ×
  // 1080 this gives 20, 20 and 1880 × 1000, so the width loses 40 and the height 80.
  const Case cases[] = {
      {"stored bounds", bounds + "MAXIMIZED=0\r\n", 1920, 1080, {5, 6, 700, 500, false}},
      {"maximized", bounds + "MAXIMIZED=1\r\n", 1920, 1080, {20, 20, 1880, 1000, true}},
      {"maximized on another screen", bounds + "MAXIMIZED=1\r\n", 1024, 768, {20, 20, 984, 688, true}},
      {"maximized without bounds", "[FORM]\r\nMAXIMIZED=1\r\n", 1280, 1024, {20, 20, 1240, 944, true}},
      {"any nonzero is maximized", bounds + "MAXIMIZED=2\r\n", 1920, 1080, {20, 20, 1880, 1000, true}},
      {"empty flag is not maximized", bounds + "MAXIMIZED=\r\n", 1920, 1080, {5, 6, 700, 500, false}},
      {"unreadable bounds keep their defaults", "[FORM]\r\nLeft=x\r\nTop=\r\nWidth=1e3\r\nHeight=50\r\n", 1920,
       1080, {100, 100, 800, 50, false}},
  };
  // Each bound is read on its own: Left=x, an empty Top and Width=1e3 are not taken and keep 100,
  // 100 and 800, while Height=50 is read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.file);
    EXPECT_EQ(ini_.LoadFormBounds(c.screenWidth, c.screenHeight), c.expected);
  }
}

TEST_F(IniServiceTest, StoredFormBoundsComeBack) {
  ini_.StoreFormBounds({-8, 30, 1024, 700, false});
  // Written with CRLF line endings, the negative Left as it stands, and MAXIMIZED last as 0 or 1.
  EXPECT_EQ(Stored(), "[FORM]\r\nLeft=-8\r\nTop=30\r\nWidth=1024\r\nHeight=700\r\nMAXIMIZED=0\r\n");
  EXPECT_EQ(ini_.LoadFormBounds(1920, 1080), (FormBounds{-8, 30, 1024, 700, false}));
}

TEST_F(IniServiceTest, EachSetterWritesItsKeysInOrder) {
  struct Case {
    const char* name;
    std::function<void(IniService&)> set;
    std::string file;
  };
  // Colours are written in decimal, 0xFF00 as 65280 and 0xABCDEF as 11259375, and floats without
  // an exponent, 1.5e6 as 1500000.
  const Case cases[] = {
      {"form bounds", [](IniService& s) { s.StoreFormBounds({1, 2, 3, 4, true}); },
       "[FORM]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\nMAXIMIZED=1\r\n"},
      {"grid", [](IniService& s) { s.WriteGrid(0xFF00, 200, 45); },
       "[GRID]\r\nColor=65280\r\nTransparence=200\r\nSize=45\r\n"},
      {"text colour", [](IniService& s) { s.SetDisplayTextColor(255); }, "[DISPLAY]\r\nTextColor=255\r\n"},
      {"dims on", [](IniService& s) { s.SetDisplayDims(true); }, "[DISPLAY]\r\nDims=1\r\n"},
      {"dims off", [](IniService& s) { s.SetDisplayDims(false); }, "[DISPLAY]\r\nDims=0\r\n"},
      {"background", [](IniService& s) { s.SetDisplayBgColor(0x102030); }, "[DISPLAY]\r\nBgColor=1056816\r\n"},
      {"DDS 0", [](IniService& s) { s.SetTestDds(0, 1.5e6f); }, "[TEST]\r\nTESTDDS-0=1500000\r\n"},
      {"DDS 5", [](IniService& s) { s.SetTestDds(5, 2.5f); }, "[TEST]\r\nTESTDDS-5=2.5\r\n"},
      {"DDS 3 on", [](IniService& s) { s.SetTestDdsOn(3, true); }, "[TEST]\r\nTESTDDS-3-ON=1\r\n"},
      {"DDS 3 off", [](IniService& s) { s.SetTestDdsOn(3, false); }, "[TEST]\r\nTESTDDS-3-ON=0\r\n"},
      {"main VCO", [](IniService& s) { s.SetTestMainVcoFreq(4e8f); }, "[TEST]\r\nTEST_MAINVCO_FREQ=400000000\r\n"},
      {"skin", [](IniService& s) { s.SetSkinNumber(12); }, "[SKIN]\r\nSKIN_NR=12\r\n"},
      {"skin 7 text colour", [](IniService& s) { s.SetSkinTextColor(0xABCDEF, 7); },
       "[SKIN]\r\nSKIN_TEXT_COLOR_7=11259375\r\n"},
      {"skin 10 text colour", [](IniService& s) { s.SetSkinTextColor(-1, 10); },
       "[SKIN]\r\nSKIN_TEXT_COLOR_10=-1\r\n"},
      {"language", [](IniService& s) { s.SetLanguageNumber(2); }, "[LANGUAGE]\r\nLANG_NR=2\r\n"},
      {"reference correction", [](IniService& s) { s.SetXo400Offset(-12.5); }, "[SYSTEM]\r\nXO400_OFFSET=-12.5\r\n"},
      {"GSM levels", [](IniService& s) { s.SetGsmLevels(10, 20, 30); },
       "[SYSTEM]\r\nLEVEL_GSM900=10\r\nLEVEL_GSM1800=20\r\nLEVEL_GSM2100=30\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed first, so each expected text holds only that setter's section.
    std::filesystem::remove(folder_.File(kIni));
    c.set(ini_);
    EXPECT_EQ(Stored(), c.file);
  }
}

TEST_F(IniServiceTest, EachGetterReadsItsKey) {
  struct Case {
    const char* name;
    std::string file;
    Getter get;
    double expected;
  };
  // Reading accepts LF line endings, 0x and $ hex prefixes and any case in section and key names.
  // A colour name such as clLime is not read and gives the default 8421504, which is 0x808080.
  const Case cases[] = {
      {"grid colour hex", "[GRID]\nColor=0x00FF00\n", [](const IniService& s) { return s.GetGridColor(); }, 65280},
      {"grid colour dollar", "[GRID]\nColor=$00FF00\n", [](const IniService& s) { return s.GetGridColor(); },
       65280},
      {"grid colour name", "[GRID]\nColor=clLime\n", [](const IniService& s) { return s.GetGridColor(); },
       8421504},
      {"grid transparence", "[grid]\ntransparence=10\n", [](const IniService& s) { return s.GetGridTransparence(); },
       10},
      {"grid size", "[GRID]\nSize=60\n", [](const IniService& s) { return s.GetGridSize(); }, 60},
      {"text colour", "[DISPLAY]\nTextColor=255\n", [](const IniService& s) { return s.GetDisplayTextColor(); }, 255},
      {"dims 2", "[DISPLAY]\nDims=2\n", [](const IniService& s) { return s.GetDisplayDims(); }, true},
      {"dims empty", "[DISPLAY]\nDims=\n", [](const IniService& s) { return s.GetDisplayDims(); }, false},
      {"background", "[DISPLAY]\nBgColor=$FFFFFF\n", [](const IniService& s) { return s.GetDisplayBgColor(); },
       0xFFFFFF},
      {"DDS 2", "[TEST]\nTESTDDS-2=1.5E6\n", [](const IniService& s) { return s.GetTestDds(2); }, 1.5e6},
      {"DDS 2 is not DDS 3", "[TEST]\nTESTDDS-2=1.5E6\n", [](const IniService& s) { return s.GetTestDds(3); }, 0},
      {"DDS 4 on", "[TEST]\nTESTDDS-4-ON=1\n", [](const IniService& s) { return s.GetTestDdsOn(4); }, true},
      {"DDS on is not the frequency", "[TEST]\nTESTDDS-4=1\n", [](const IniService& s) { return s.GetTestDdsOn(4); },
       false},
      {"main VCO", "[TEST]\nTEST_MAINVCO_FREQ=400000000\n",
       [](const IniService& s) { return s.GetTestMainVcoFreq(); }, 4e8},
      {"skin", "[SKIN]\nSKIN_NR=12\n", [](const IniService& s) { return s.GetSkinNumber(); }, 12},
      {"skin 7 colour while skin 1 is current", "[SKIN]\nSKIN_NR=1\nSKIN_TEXT_COLOR_1=111\nSKIN_TEXT_COLOR_7=777\n",
       [](const IniService& s) { return s.GetSkinTextColor(7); }, 777},
      {"skin 1 colour", "[SKIN]\nSKIN_NR=7\nSKIN_TEXT_COLOR_1=111\nSKIN_TEXT_COLOR_7=777\n",
       [](const IniService& s) { return s.GetSkinTextColor(1); }, 111},
      {"skin without its own colour", "[SKIN]\nSKIN_NR=3\nSKIN_TEXT_COLOR_1=111\n",
       [](const IniService& s) { return s.GetSkinTextColor(3); }, 0x808080},
      {"language", "[LANGUAGE]\nLANG_NR=3\n", [](const IniService& s) { return s.GetLanguageNumber(); }, 3},
      {"reference correction", "[SYSTEM]\nXO400_OFFSET=-3.25\n", [](const IniService& s) { return s.GetXo400Offset(); },
       -3.25},
  };
  // Dims counts 2 as true and an empty value as false. A skin's colour is read by its own number
  // whatever SKIN_NR says, and a skin without its key gets 0x808080.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.file);
    EXPECT_EQ(c.get(ini_), c.expected);
  }
}

TEST_F(IniServiceTest, GsmLevelsComeBackInTheirOrder) {
  // The three levels are written in the order 900, 1800, 2100 and must come back in the same
  // places.
  ini_.SetGsmLevels(11, 22, 33);
  int level900 = 0, level1800 = 0, level2100 = 0;
  ini_.GetGsmLevels(level900, level1800, level2100);
  EXPECT_EQ(level900, 11);
  EXPECT_EQ(level1800, 22);
  EXPECT_EQ(level2100, 33);
}

TEST_F(IniServiceTest, FloatsFollowTheLocaleSeparator) {
  struct Case {
    const char* stored;
    Separator locale;
    double expected;
  };
  // Floats are parsed with the current locale's separator only: 1.5 under a comma locale and 1,5
  // under a dot locale both read as 0, for all three float keys.
  const Case cases[] = {
      {"1.5", Separator::Dot, 1.5},
      {"1,5", Separator::Comma, 1.5},
      {"1.5", Separator::Comma, 0},
      {"1,5", Separator::Dot, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + (c.locale == Separator::Comma ? " under a comma locale" : ""));
    ScopedLocale locale(c.locale);
    Store(std::string("[SYSTEM]\nXO400_OFFSET=") + c.stored + "\n[TEST]\nTESTDDS-1=" + c.stored +
          "\nTEST_MAINVCO_FREQ=" + c.stored + "\n");
    EXPECT_EQ(ini_.GetXo400Offset(), c.expected);
    EXPECT_EQ(ini_.GetTestDds(1), c.expected);
    EXPECT_EQ(ini_.GetTestMainVcoFreq(), c.expected);
  }

  ScopedLocale comma(Separator::Comma);
  std::filesystem::remove(folder_.File(kIni));
  ini_.SetXo400Offset(-0.75);
  // Writing under a comma locale uses the comma too, and the value reads back exactly.
  EXPECT_EQ(Stored(), "[SYSTEM]\r\nXO400_OFFSET=-0,75\r\n");
  EXPECT_EQ(ini_.GetXo400Offset(), -0.75);
}

TEST_F(IniServiceTest, TestFloatsCarrySinglePrecision) {
  struct Case {
    float value;
    const char* text;
  };
  // A float is written with 15 significant digits of its exact value: 0.1f becomes
  // 0.100000001490116 and 123456789 becomes 123456792, the nearest float, while 16777216 (2 to the
  // 24th) stays exact.
  const Case cases[] = {
      {0.1f, "0.100000001490116"},
      {16777216.0f, "16777216"},
      {123456789.0f, "123456792"},
      {433.92e6f, "433920000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::filesystem::remove(folder_.File(kIni));
    ini_.SetTestDds(2, c.value);
    ini_.SetTestMainVcoFreq(c.value);
    EXPECT_EQ(Stored(), std::string("[TEST]\r\nTESTDDS-2=") + c.text + "\r\nTEST_MAINVCO_FREQ=" + c.text + "\r\n");
    // Read back and narrowed to float, each value equals the one set.
    EXPECT_EQ(static_cast<float>(ini_.GetTestDds(2)), c.value);
    EXPECT_EQ(static_cast<float>(ini_.GetTestMainVcoFreq()), c.value);
  }
}

TEST_F(IniServiceTest, ChannelsOutsideTheRangeNeitherWriteNorRead) {
  // The file already holds keys for channels 6 and -1, so the 0 and false read below come from the
  // channel range, not from a missing key.
  const std::string before = "[TEST]\r\nTESTDDS-6=5\r\nTESTDDS-6-ON=1\r\nTESTDDS--1=5\r\nTESTDDS--1-ON=1\r\n";
  Store(before);
  for (int channel : {-1, 6, 100}) {
    SCOPED_TRACE(channel);
    ini_.SetTestDds(channel, 123.0f);
    ini_.SetTestDdsOn(channel, false);
    // Setters on channels outside 0 to 5 leave the file byte for byte as it was.
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(ini_.GetTestDds(channel), 0.0);
    EXPECT_FALSE(ini_.GetTestDdsOn(channel));
  }
}

TEST_F(IniServiceTest, ChannelsOutsideTheRangeCreateNoFile) {
  ini_.SetTestDds(6, 1.0f);
  ini_.SetTestDdsOn(6, true);
  // An out-of-range setter writes nothing, so no file appears either.
  EXPECT_FALSE(Exists());
}

TEST_F(IniServiceTest, AWriteIsSeenByTheNextReadOfAnyInstance) {
  // With two services on one folder, a write by one is seen on the other's next read, in both
  // directions.
  IniService other(folder_.Path());
  other.SetSkinNumber(5);
  EXPECT_EQ(ini_.GetSkinNumber(), 5);
  ini_.SetSkinNumber(6);
  EXPECT_EQ(other.GetSkinNumber(), 6);
}

TEST_F(IniServiceTest, WritesKeepForeignLines) {
  const std::string before = "; user notes\r\n[GRID]\r\nColor=1\r\nCustom=yes\r\n\r\n[OTHER]\nx=1\n";
  Store(before);
  ini_.WriteGrid(2, 3, 4);
  // Color is replaced where it stands, and the new keys follow the section's last key before its
  // blank line. The comment, Custom, the blank line and the LF-ended [OTHER] section stay
  // untouched.
  EXPECT_EQ(Stored(),
            "; user notes\r\n[GRID]\r\nColor=2\r\nCustom=yes\r\nTransparence=3\r\nSize=4\r\n\r\n[OTHER]\nx=1\n");
}

TEST(IniServiceFailureTest, TheWriteErrorReachesTheCaller) {
  testsupport::TempFolder folder;
  // A folder that does not exist makes the write fail.
  const std::string missingFolder = folder.Path() + "absent/";
  IniService ini(missingFolder);
  try {
    ini.SetSkinNumber(2);
    FAIL() << "no error";
  } catch (const platform::IniWriteError& error) {
    // The message holds the full path of the INI file.
    EXPECT_STREQ(error.what(), ("In " + missingFolder + "ORVEXIV.INI kann nicht geschrieben werden").c_str());
  }
}

}  // namespace
