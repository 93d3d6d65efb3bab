#include "src/display/display_list.h"

#include "src/display/display_std.h"

DisplayList* Displays = nullptr;

DisplayBase* DisplayList::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

StdDisplay* DisplayList::GetStdDisplay(int index) const { return dynamic_cast<StdDisplay*>(Get(index)); }

bool DisplayList::RenderAll() {
  for (int i = 0; i < Count(); ++i) {
    StdDisplay* display = GetStdDisplay(i);
    if (display && !display->Render()) return false;
  }
  return true;
}
