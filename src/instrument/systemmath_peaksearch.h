#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/instrument/buffers_normal.h"

// The peaks that an up/down search found: point indices into the searched
// buffer, nearest peak first. It owns nothing; the caller creates it empty.
class SearchMarkList {
 public:
  void Add(int index) { items_.push_back(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Entry i; 0 for an entry that does not exist.
  int Items(int i) const {
    return static_cast<unsigned>(i) < items_.size() ? items_[i] : 0;
  }
  void Clear() { items_.clear(); }

 private:
  std::vector<int> items_;
};

// Peak and centre searches on one sweep of levels (a NormalBuffer, or one
// channel of a DigitalBuffer). A peak is the middle of a run of points where
// a fast moving average stands above a slow one plus a margin. They read the
// buffer without a lock, work on private copies and return point indices.
// A missing buffer or list, or a channel outside 0..9, gives false.
//
// A searches (10 MHz mode, 1000 points around the middle point): the levels
// smoothed with half-width 12, then a peak where that smoothed with 24 stands
// above that smoothed with 90 plus 4.
// W searches (wide mode): a peak where the levels smoothed with 6 stand above
// the levels smoothed with 40 plus 8.

// The peak nearest the middle point n/2 (the lower one on a tie).
bool FindAModeCenter(const NormalBuffer* buffer, int& index);
bool FindAModeCenter(const DigitalBuffer* buffer, int row, int& index);

// The peak nearest `start` (the lower one on a tie).
bool FindWModeCenter(const NormalBuffer* buffer, int start, int& index);
bool FindWModeCenter(const DigitalBuffer* buffer, int row, int start, int& index);

// Appends the peaks from n/2 + 5 upwards (direction 1) or from n/2 - 5
// downwards (direction 0), nearest first. True when the list is not empty
// afterwards.
bool SearchAMode(const NormalBuffer* buffer, int direction, SearchMarkList* list);
bool SearchAMode(const DigitalBuffer* buffer, int row, int direction, SearchMarkList* list);

// Appends the peaks from start + 10 upwards while below `upper` (direction 1)
// or from start - 10 downwards while at or above `lower` (direction 0),
// nearest first. True when the list is not empty afterwards.
bool SearchWMode(const NormalBuffer* buffer, int start, int lower, SearchMarkList* list,
                 int direction, int upper);
bool SearchWMode(const DigitalBuffer* buffer, int row, int start, SearchMarkList* list,
                 int direction, int upper, int lower);

// The peak row behind every search: marks[k] := kPeakMark at the middle of
// each run of points where fast > slow + margin, else 0, for k < n. A run that ends inside the sweep
// is marked at start + length / 2, one that reaches the last point at
// start + (length - 1) / 2; a run that begins on the last point is not marked.
inline constexpr std::uint8_t kPeakMark = 255;
void MarkRunMiddles(const float* fast, const float* slow, float margin, int n, std::uint8_t* marks);
