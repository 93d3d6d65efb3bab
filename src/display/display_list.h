#pragma once

#include <initializer_list>
#include <vector>

class DisplayBase;
class StdDisplay;

// The ordered displays that each idle pass renders. It never frees them:
// the screens that made them do.
class DisplayList {
 public:
  void Add(DisplayBase* display) { items_.push_back(display); }
  void Clear() { items_.clear(); }
  // Takes `display` out of the list; the others keep their order.
  void Remove(const DisplayBase* display);
  int Count() const { return static_cast<int>(items_.size()); }
  DisplayBase* Get(int index) const;
  // Renders every StdDisplay in order; false at the first that fails (the
  // rest are not drawn).
  bool RenderAll();
  // Item i as a StdDisplay; null outside the list, for null or other items.
  StdDisplay* GetStdDisplay(int index) const;

 private:
  std::vector<DisplayBase*> items_;
};

// The one list, made by the main window.
extern DisplayList* Displays;

// A screen takes its own displays out of the one list (when there is one)
// and leaves those of any other screen.
void RemoveFromDisplays(std::initializer_list<const DisplayBase*> displays);
