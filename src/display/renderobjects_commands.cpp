/*
 * Keeps a display's curve commands as owned items in the order they were added, and runs add,
 * clear and destruction through GuardFatal. InterpolateOnLine evaluates the straight line through
 * two points at a given x.
 */
#include "src/display/renderobjects_commands.h"

#include "src/services/log.h"

GraphCommandList::~GraphCommandList() {
  GuardFatal("GraphCommandList::~GraphCommandList", [&] { ClearAll(); });
}

void GraphCommandList::AddCommand(std::int32_t row, std::uint8_t style, TColor color, std::int32_t width) {
  GuardFatal("GraphCommandList::AddCommand", [&] {
    auto item = std::make_unique<GraphCommandItem>();
    item->Row = row;
    item->Style = style;
    item->Color = color;
    item->Width = width;
    items_.push_back(std::move(item));
  });
}

void GraphCommandList::ClearAll() {
  GuardFatal("GraphCommandList::ClearAll", [&] { items_.clear(); });
}

GraphCommandItem* GraphCommandList::GetItem(int index) const {
  // Casting to unsigned turns a negative index into a very large value, so one comparison rejects
  // both negative indices and indices that are too large.
  if (static_cast<unsigned>(index) >= items_.size()) return nullptr;
  return items_[static_cast<unsigned>(index)].get();
}

void InterpolateOnLine(platform::gfx::Vec2& point, const platform::gfx::Vec2& a, const platform::gfx::Vec2& b) {
  if (a.x == b.x) return;
  // Each endpoint's y is weighted by the point's distance from the other endpoint. With a = (0,
  // 0), b = (10, 20) and x = 5, y becomes 0 + 20 × 5 / 10 = 10.
  point.y = a.y * (point.x - b.x) / (a.x - b.x) + b.y * (point.x - a.x) / (b.x - a.x);
}
