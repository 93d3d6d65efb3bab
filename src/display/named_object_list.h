#pragma once

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

// A list of owned objects, each under a name, as the scene lists keep
// them. Deleting keeps the slot (null object, empty name), so indices held
// elsewhere stay valid. Names compare without regard to case; duplicates
// are allowed.
template <typename T>
class NamedObjectList {
 public:
  int Add(const std::string& name, std::unique_ptr<T> object) {
    entries_.push_back({name, std::move(object)});
    return static_cast<int>(entries_.size()) - 1;
  }
  int Count() const { return static_cast<int>(entries_.size()); }
  bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
  T* Get(int index) const { return ValidIndex(index) ? entries_[index].object.get() : nullptr; }
  const std::string& Name(int index) const { return entries_.at(index).name; }

  int Find(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
      if (SameText(entries_[i].name, name)) return i;
    return -1;
  }
  // Frees the object of a slot and empties it; the slot stays.
  void Empty(int index) {
    if (!ValidIndex(index)) return;
    entries_[index].object.reset();
    entries_[index].name.clear();
  }
  void Clear() { entries_.clear(); }

 private:
  static bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }

  struct Entry {
    std::string name;
    std::unique_ptr<T> object;
  };
  std::vector<Entry> entries_;
};
