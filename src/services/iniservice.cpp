/*
 * Reads and writes the program's settings in one INI file inside the folder given to the
 * constructor. Each setting is a constexpr entry holding its section, key and default. Get and Set
 * hand it to the ReadValue or WriteValue overload that matches the default's type. Numbered
 * settings build their key from a prefix, a number and a suffix. The per-channel test settings
 * accept only channels 0 to 5. Window bounds go through FormBounds, where a stored maximized flag
 * replaces the stored position and size on loading.
 */
#include "src/services/iniservice.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string_view>

#include "platform/core/ini_file.h"

// Null until something assigns it; nothing in this file does.
IniService* Ini = nullptr;

namespace {

// The constructor appends this directly to the folder, so the folder must already end in a
// separator.
constexpr std::string_view kFileName = "ORVEXIV.INI";

// The type of the fallback picks the ReadValue overload used by Get and the value type Set
// accepts.
template <typename T>
struct Setting {
  std::string_view section;
  std::string_view key;
  T fallback;
};

// One key per number: prefix, the number in decimal, suffix.
template <typename T>
struct NumberedSetting {
  std::string_view section;
  std::string_view prefix;
  std::string_view suffix;
  T fallback;

  // Prefix "TESTDDS-", number 3 and suffix "-ON" give "TESTDDS-3-ON"; the empty suffix of kTestDds
  // gives "TESTDDS-3".
  std::string Key(int number) const {
    return std::string(prefix).append(std::to_string(number)).append(suffix);
  }
};

// Every setting of the program, with its section, key and default.
constexpr Setting<int> kFormLeft{"FORM", "Left", 100};
constexpr Setting<int> kFormTop{"FORM", "Top", 100};
constexpr Setting<int> kFormWidth{"FORM", "Width", 800};
constexpr Setting<int> kFormHeight{"FORM", "Height", 600};
constexpr Setting<bool> kFormMaximized{"FORM", "MAXIMIZED", false};
constexpr Setting<int> kGridColor{"GRID", "Color", 0x808080};
constexpr Setting<int> kGridTransparence{"GRID", "Transparence", 127};
constexpr Setting<int> kGridSize{"GRID", "Size", 3};
constexpr Setting<int> kDisplayTextColor{"DISPLAY", "TextColor", 0xF0CAA6};
constexpr Setting<bool> kDisplayDims{"DISPLAY", "Dims", false};
constexpr Setting<int> kDisplayBgColor{"DISPLAY", "BgColor", 0};
constexpr NumberedSetting<double> kTestDds{"TEST", "TESTDDS-", "", 0.0};
constexpr NumberedSetting<bool> kTestDdsOn{"TEST", "TESTDDS-", "-ON", false};
constexpr Setting<double> kTestMainVcoFreq{"TEST", "TEST_MAINVCO_FREQ", 0.0};
constexpr Setting<int> kSkinNumber{"SKIN", "SKIN_NR", 1};
// Keyed by skin number: skin 1 reads "SKIN_TEXT_COLOR_1", falling back to the default when the key
// is absent.
constexpr NumberedSetting<int> kSkinTextColor{"SKIN", "SKIN_TEXT_COLOR_", "", 0x808080};
constexpr Setting<int> kLanguageNumber{"LANGUAGE", "LANG_NR", 0};
constexpr Setting<double> kXo400Offset{"SYSTEM", "XO400_OFFSET", 0.0};
constexpr Setting<int> kGsmLevel900{"SYSTEM", "LEVEL_GSM900", 70};
constexpr Setting<int> kGsmLevel1800{"SYSTEM", "LEVEL_GSM1800", 70};
constexpr Setting<int> kGsmLevel2100{"SYSTEM", "LEVEL_GSM2100", 70};
// The service pass word as a salted hash (never the word itself); the
// default is the instrument's original word.
constexpr Setting<std::string_view> kServicePassword{
    "SYSTEM", "SERVICE_PASSWORD",
    "pbkdf2-sha256$20000$5f2c8e17a94b03d6e1b87c2a4f6d9035$"
    "79a92e445100c81dc11f1f6ec4fb6f6b0031a83f18025c6ffa348f9cf79aa3f5"};

// Channels 0 to 5 are accepted by the test DDS getters and setters.
constexpr int kTestChannelCount = 6;

// A window stored as maximized opens as a normal window this far inside the screen.
constexpr int kMaximizedLeft = 20;
constexpr int kMaximizedTop = 20;
constexpr int kMaximizedWidthMargin = 40;
constexpr int kMaximizedHeightMargin = 80;

// An out-of-range channel makes the setters write nothing and the getters return 0.0 or false
// without reading the file.
bool IsTestChannel(int channel) { return channel >= 0 && channel < kTestChannelCount; }

int ReadValue(const platform::IniFile& file, std::string_view section, std::string_view key, int fallback) {
  return file.ReadInteger(section, key, fallback);
}
bool ReadValue(const platform::IniFile& file, std::string_view section, std::string_view key, bool fallback) {
  return file.ReadBool(section, key, fallback);
}
double ReadValue(const platform::IniFile& file, std::string_view section, std::string_view key, double fallback) {
  return file.ReadFloat(section, key, fallback);
}
// A string_view fallback yields a std::string, so the text setting reads as a string that owns its
// characters.
std::string ReadValue(const platform::IniFile& file, std::string_view section, std::string_view key,
                      std::string_view fallback) {
  return file.ReadString(section, key, fallback);
}

void WriteValue(platform::IniFile& file, std::string_view section, std::string_view key, int value) {
  file.WriteInteger(section, key, value);
}
void WriteValue(platform::IniFile& file, std::string_view section, std::string_view key, bool value) {
  file.WriteBool(section, key, value);
}
void WriteValue(platform::IniFile& file, std::string_view section, std::string_view key, double value) {
  file.WriteFloat(section, key, value);
}

// The return type is auto because a string_view setting reads back as std::string, not as its T.
template <typename T>
auto Get(const platform::IniFile& file, const Setting<T>& setting) {
  return ReadValue(file, setting.section, setting.key, setting.fallback);
}
template <typename T>
T Get(const platform::IniFile& file, const NumberedSetting<T>& setting, int number) {
  return ReadValue(file, setting.section, setting.Key(number), setting.fallback);
}

// T is deduced from both the setting and the value, so they must match exactly: a float passed for
// a double setting fails to compile, which is why the callers cast.
template <typename T>
void Set(platform::IniFile& file, const Setting<T>& setting, T value) {
  WriteValue(file, setting.section, setting.key, value);
}
template <typename T>
void Set(platform::IniFile& file, const NumberedSetting<T>& setting, int number, T value) {
  WriteValue(file, setting.section, setting.Key(number), value);
}

}  // namespace

// The file object is owned here for the service's lifetime; every getter and setter goes through
// it.
IniService::IniService(const std::string& folder)
    : file_(std::make_unique<platform::IniFile>(folder + std::string(kFileName))) {}

IniService::~IniService() = default;

FormBounds IniService::LoadFormBounds(int screenWidth, int screenHeight) const {
  // Missing keys fall back to 100, 100, 800 x 600 and not maximized.
  FormBounds bounds{Get(*file_, kFormLeft), Get(*file_, kFormTop), Get(*file_, kFormWidth),
                    Get(*file_, kFormHeight), Get(*file_, kFormMaximized)};
  // A maximized window comes back as a normal one inside the screen: a 1920 x 1080 screen gives
  // 20, 20 and 1880 x 1000, and the stored position and size are ignored.
  if (bounds.maximized) {
    bounds.left = kMaximizedLeft;
    bounds.top = kMaximizedTop;
    bounds.width = screenWidth - kMaximizedWidthMargin;
    bounds.height = screenHeight - kMaximizedHeightMargin;
  }
  return bounds;
}

void IniService::StoreFormBounds(const FormBounds& bounds) {
  Set(*file_, kFormLeft, bounds.left);
  Set(*file_, kFormTop, bounds.top);
  Set(*file_, kFormWidth, bounds.width);
  Set(*file_, kFormHeight, bounds.height);
  Set(*file_, kFormMaximized, bounds.maximized);
}

// The window's position is that of its frame (what move() sets); its size is
// what resize() sets, so a stored window comes back exactly as it was.
void IniService::ReadFormBounds(QWidget& window) const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the size counts as 0 x 0, which only matters for a maximized setting.
  const QSize screenSize = screen != nullptr ? screen->size() : QSize(0, 0);
  const FormBounds bounds = LoadFormBounds(screenSize.width(), screenSize.height());
  window.move(bounds.left, bounds.top);
  window.resize(bounds.width, bounds.height);
}

void IniService::WriteFormBounds(const QWidget& window) {
  // The maximized flag is stored next to the current geometry, so the next load replaces that
  // geometry with the inset bounds.
  StoreFormBounds({window.x(), window.y(), window.width(), window.height(), window.isMaximized()});
}

void IniService::WriteGrid(int color, int transparence, int size) {
  Set(*file_, kGridColor, color);
  Set(*file_, kGridTransparence, transparence);
  Set(*file_, kGridSize, size);
}

int IniService::GetGridColor() const { return Get(*file_, kGridColor); }
int IniService::GetGridTransparence() const { return Get(*file_, kGridTransparence); }
int IniService::GetGridSize() const { return Get(*file_, kGridSize); }

void IniService::SetDisplayTextColor(int color) { Set(*file_, kDisplayTextColor, color); }
int IniService::GetDisplayTextColor() const { return Get(*file_, kDisplayTextColor); }
void IniService::SetDisplayDims(bool dims) { Set(*file_, kDisplayDims, dims); }
bool IniService::GetDisplayDims() const { return Get(*file_, kDisplayDims); }
void IniService::SetDisplayBgColor(int color) { Set(*file_, kDisplayBgColor, color); }
int IniService::GetDisplayBgColor() const { return Get(*file_, kDisplayBgColor); }

void IniService::SetTestDds(int channel, float frequency) {
  // The cast to double lets T deduce as double to match kTestDds.
  if (IsTestChannel(channel)) Set(*file_, kTestDds, channel, static_cast<double>(frequency));
}

double IniService::GetTestDds(int channel) const {
  return IsTestChannel(channel) ? Get(*file_, kTestDds, channel) : 0.0;
}

void IniService::SetTestDdsOn(int channel, bool on) {
  if (IsTestChannel(channel)) Set(*file_, kTestDdsOn, channel, on);
}

bool IniService::GetTestDdsOn(int channel) const {
  // The && skips the read for an out-of-range channel and returns false.
  return IsTestChannel(channel) && Get(*file_, kTestDdsOn, channel);
}

void IniService::SetTestMainVcoFreq(float frequency) {
  Set(*file_, kTestMainVcoFreq, static_cast<double>(frequency));
}

double IniService::GetTestMainVcoFreq() const { return Get(*file_, kTestMainVcoFreq); }

void IniService::SetSkinNumber(int skin) { Set(*file_, kSkinNumber, skin); }
int IniService::GetSkinNumber() const { return Get(*file_, kSkinNumber); }
// The color comes first but the key is built from the skin number.
void IniService::SetSkinTextColor(int color, int skin) { Set(*file_, kSkinTextColor, skin, color); }
int IniService::GetSkinTextColor(int skin) const { return Get(*file_, kSkinTextColor, skin); }

void IniService::SetLanguageNumber(int language) { Set(*file_, kLanguageNumber, language); }
int IniService::GetLanguageNumber() const { return Get(*file_, kLanguageNumber); }

void IniService::SetXo400Offset(double offset) { Set(*file_, kXo400Offset, offset); }
double IniService::GetXo400Offset() const { return Get(*file_, kXo400Offset); }

void IniService::SetGsmLevels(int level900, int level1800, int level2100) {
  Set(*file_, kGsmLevel900, level900);
  Set(*file_, kGsmLevel1800, level1800);
  Set(*file_, kGsmLevel2100, level2100);
}

// All three levels are written through the references and default to 70 each.
void IniService::GetGsmLevels(int& level900, int& level1800, int& level2100) const {
  level900 = Get(*file_, kGsmLevel900);
  level1800 = Get(*file_, kGsmLevel1800);
  level2100 = Get(*file_, kGsmLevel2100);
}

// Returns the stored text, or the built-in default when the key is absent.
std::string IniService::GetServicePasswordHash() const { return Get(*file_, kServicePassword); }
