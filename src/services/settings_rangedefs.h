#pragma once

#include <memory>
#include <string>
#include <vector>

// A named frequency band that the displays label along their axis.
class RangeDefItem {
 public:
  RangeDefItem();

  std::string Name;
  double Start = 0;  // MHz
  double Stop = 0;   // MHz
  bool Inside = false;  // lies within another band of the list
};

// The list of named bands; owns its items.
class RangeDefList {
 public:
  RangeDefList() = default;
  ~RangeDefList();
  RangeDefList(const RangeDefList&) = delete;
  RangeDefList& operator=(const RangeDefList&) = delete;

  // Note the order: stop before start.
  void AddItem(const std::string& name, double stop, double start);
  // Null for an index outside 0 .. Count() - 1.
  RangeDefItem* GetItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }

  // Appends the 44 built-in bands.
  void CreateDefaultList();
  // Orders by ascending start, then sets the inside flags. Does nothing at
  // all for fewer than two items.
  void SortList();
  void CheckInside();

 private:
  std::vector<std::unique_ptr<RangeDefItem>> items_;
};

// Created, filled and sorted by the main window; read by the displays.
extern RangeDefList* RangeDefs;
