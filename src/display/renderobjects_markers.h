#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/system_colors.h"

struct ZSprite;
class ZXBase;

// A cursor picture ("Images/Cursor002.tga", 32 x 32, aqua at alpha 160)
// drawn at a back-buffer position while visible.
class MarkerBase {
 public:
  explicit MarkerBase(ZXBase* device);
  ~MarkerBase();
  MarkerBase(const MarkerBase&) = delete;
  MarkerBase& operator=(const MarkerBase&) = delete;

  void SetPosition(int x, int y);
  void SetColor(TColor color, std::uint8_t alpha);
  // Draws the sprite when visible.
  void Render();

  std::unique_ptr<ZSprite> Sprite;
  bool Visible = false;
};

// The markers of one display; owns them.
class MarkerListBase {
 public:
  MarkerListBase() = default;
  ~MarkerListBase() { ClearAll(); }
  MarkerListBase(const MarkerListBase&) = delete;
  MarkerListBase& operator=(const MarkerListBase&) = delete;

  // A new marker at (x, y); its index in the list.
  int AddMarker(ZXBase* device, int x, int y);
  // Null for an index not below the count (a negative index included).
  MarkerBase* GetMarker(int index) const;
  void RenderAll();
  void ClearAll();
  int Count() const { return static_cast<int>(markers_.size()); }

 private:
  std::vector<std::unique_ptr<MarkerBase>> markers_;
};

// A sprite made on the base's device; a failed allocation ends the program
// with "Fehler 'new Sprite' !".
std::unique_ptr<ZSprite> NewSprite(ZXBase* device);
