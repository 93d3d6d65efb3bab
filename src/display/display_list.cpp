/*
 * Holds non-owning DisplayBase pointers in insertion order. Get checks bounds, Remove erases every
 * equal pointer, and RenderAll renders only the StdDisplay items, stopping at the first failure.
 */
#include "src/display/display_list.h"

#include "src/display/display_std.h"

DisplayList* Displays = nullptr;

DisplayBase* DisplayList::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

void DisplayList::Remove(const DisplayBase* display) { std::erase(items_, display); }

void RemoveFromDisplays(std::initializer_list<const DisplayBase*> displays) {
  if (Displays == nullptr) return;
  for (const DisplayBase* display : displays) Displays->Remove(display);
}

// dynamic_cast yields null for items of any other type.
StdDisplay* DisplayList::GetStdDisplay(int index) const { return dynamic_cast<StdDisplay*>(Get(index)); }

bool DisplayList::RenderAll() {
  for (int i = 0; i < Count(); ++i) {
    StdDisplay* display = GetStdDisplay(i);
    if (display && !display->Render()) return false;
  }
  return true;
}
