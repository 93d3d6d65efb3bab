#pragma once

#include <memory>
#include <string>

class QWidget;

namespace platform {
class IniFile;
}

// The main window's position and size as stored in the INI file.
struct FormBounds {
  int left;
  int top;
  int width;
  int height;
  bool maximized;

  friend bool operator==(const FormBounds&, const FormBounds&) = default;
};

// Typed access to every persistent setting of the program in "ORVEXIV.INI"
// in the program folder. Each operation knows its section, key and default;
// nothing is cached, so every read sees the latest write. Reads give the
// default for a missing file, key or unreadable value; a write that fails
// throws platform::IniWriteError.
class IniService {
 public:
  // `folder` ends with the path separator.
  explicit IniService(const std::string& folder);
  ~IniService();
  IniService(const IniService&) = delete;
  IniService& operator=(const IniService&) = delete;

  // Window bounds. The load applies the MAXIMIZED rule: a window stored as
  // maximized comes back as a normal window at (20, 20) that nearly fills
  // the screen. The store writes Left, Top, Width, Height, MAXIMIZED.
  FormBounds LoadFormBounds(int screenWidth, int screenHeight) const;
  void StoreFormBounds(const FormBounds& bounds);
  void ReadFormBounds(QWidget& window) const;
  void WriteFormBounds(const QWidget& window);

  // Grid of every display: BGR colour, intensity 0 to 255, size in tenths.
  void WriteGrid(int color, int transparence, int size);
  int GetGridColor() const;
  int GetGridTransparence() const;
  int GetGridSize() const;

  void SetDisplayTextColor(int color);
  int GetDisplayTextColor() const;
  void SetDisplayDims(bool dims);
  bool GetDisplayDims() const;
  void SetDisplayBgColor(int color);
  int GetDisplayBgColor() const;

  // Test frame's DDS panel, channels 0 to 5; other channels are ignored.
  void SetTestDds(int channel, float frequency);
  double GetTestDds(int channel) const;
  void SetTestDdsOn(int channel, bool on);
  bool GetTestDdsOn(int channel) const;
  void SetTestMainVcoFreq(float frequency);
  double GetTestMainVcoFreq() const;

  void SetSkinNumber(int skin);
  int GetSkinNumber() const;
  // Each skin keeps its own text colour.
  void SetSkinTextColor(int color, int skin);
  int GetSkinTextColor(int skin) const;

  void SetLanguageNumber(int language);
  int GetLanguageNumber() const;

  // Deviation of the instrument's 400 MHz reference in Hz.
  void SetXo400Offset(double offset);
  double GetXo400Offset() const;

  // Level track bars of the mobile-band detector (900, 1800, 2100 MHz bands).
  void SetGsmLevels(int level900, int level1800, int level2100);
  void GetGsmLevels(int& level900, int& level1800, int& level2100) const;

  // The service pass word's stored form (a salted hash, never the word).
  std::string GetServicePasswordHash() const;

 private:
  std::unique_ptr<platform::IniFile> file_;
};

// The one instance, created and freed by the main window.
extern IniService* Ini;
