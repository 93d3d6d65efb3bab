#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/system_colors.h"

struct ZSprite;
class ZXBase;

// The clock a symbol's fade is timed by, in seconds (GetSeconds by default).
using SymbolClock = std::function<double()>;

// A picture that is shown at full opacity and fades out linearly over a
// given time, then hides itself (tested while it is rendered).
class DisplaySymbolBase {
 public:
  explicit DisplaySymbolBase(ZXBase* device, SymbolClock clock = {});
  ~DisplaySymbolBase();
  DisplaySymbolBase(const DisplaySymbolBase&) = delete;
  DisplaySymbolBase& operator=(const DisplaySymbolBase&) = delete;

  // "Images/" + fileName below the program folder, centred, at the given
  // size; then the colour, hidden. A missing file leaves no texture.
  void Load(const std::string& fileName, TColor color, std::uint8_t alpha, int width, int height);
  void SetPosition(int x, int y);
  void SetColor(TColor color, std::uint8_t alpha);
  // Visible and fading for `seconds` from now.
  void Show(double seconds);
  void Render();

  std::unique_ptr<ZSprite> Sprite;
  TColor Color = 0;
  ZXBase* Device = nullptr;
  bool Visible = false;
  bool Fading = false;
  double Start = 0;
  double Duration = 0;

 private:
  SymbolClock clock_;
};

// The fading symbols of one display; owns them.
class DisplaySymbolList {
 public:
  explicit DisplaySymbolList(ZXBase* device, SymbolClock clock = {});
  ~DisplaySymbolList();
  DisplaySymbolList(const DisplaySymbolList&) = delete;
  DisplaySymbolList& operator=(const DisplaySymbolList&) = delete;

  DisplaySymbolBase* CreateSymbol(const std::string& fileName, TColor color, std::uint8_t alpha, int width,
                                  int height);
  // Takes a symbol over; null is ignored.
  void Add(std::unique_ptr<DisplaySymbolBase> symbol);
  // Null for an index outside the list.
  DisplaySymbolBase* GetSymbol(int index) const;
  // Nothing while the list is disabled.
  void RenderAll();
  // Starts the fade of symbol `index`; an index outside the list does nothing.
  void ShowSymbol(int index, double seconds);
  int Count() const { return static_cast<int>(symbols_.size()); }

  ZXBase* Device = nullptr;
  bool Enabled = true;

 private:
  SymbolClock clock_;
  std::vector<std::unique_ptr<DisplaySymbolBase>> symbols_;
};
