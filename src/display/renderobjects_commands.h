#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/ui/system_colors.h"

// One curve of a display's digital buffer: which row, in which style,
// colour and line width.
struct GraphCommandItem {
  std::int32_t Row = 0;
  std::int32_t SecondRow = 0;  // the fingerprint style's second row
  std::int32_t ThirdRow = 0;
  std::uint8_t Style = 0;
  TColor Color = 0;
  std::int32_t Width = 1;
};

// The curves of a display, drawn in the order they were added; owns them.
class GraphCommandList {
 public:
  GraphCommandList() = default;
  ~GraphCommandList();
  GraphCommandList(const GraphCommandList&) = delete;
  GraphCommandList& operator=(const GraphCommandList&) = delete;

  void AddCommand(std::int32_t row, std::uint8_t style, TColor color, std::int32_t width);
  void ClearAll();
  void Clear() { ClearAll(); }
  // Null for an index not below the count (a negative index included).
  GraphCommandItem* GetItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<GraphCommandItem>> items_;
};

// point.y := the value at point.x of the straight line through a and b
// (also outside the segment); unchanged when a.x equals b.x.
void InterpolateOnLine(platform::gfx::Vec2& point, const platform::gfx::Vec2& a, const platform::gfx::Vec2& b);
