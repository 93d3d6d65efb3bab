#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The candidates of one fast-detect scan: the scan adds the middle of every
// run that stands out of its background, one list per IF filter; the
// acoustic search marks what it hears on each. Written by one worker at a
// time; the screen reads them only after that worker has ended.

// One candidate frequency and what the search heard on it.
struct FastDetectResultItem {
  double Frequency = 0;                  // Hz, a multiple of 50 kHz
  std::uint8_t Confirmed = 0;            // the search tones came back at least 3 times
  std::uint8_t FundamentalHeard = 0;     // 1200 Hz heard at the last first-tone check
  std::uint8_t HarmonicHeard = 0;        // only its 2400 Hz harmonic heard
  std::uint32_t ToneHits = 0;            // tone segments heard so far
};

// The candidates of one IF filter, in the order they were added; owns them.
class FastDetectResultList {
 public:
  FastDetectResultList() = default;
  ~FastDetectResultList();
  FastDetectResultList(const FastDetectResultList&) = delete;
  FastDetectResultList& operator=(const FastDetectResultList&) = delete;

  // Frees every item.
  void KillAll();
  // Appends a new item with the frequency in Hz.
  void AddResult(double frequency);
  // The item, or null when the index is not below the count (compared
  // unsigned, so a negative index gives null too).
  FastDetectResultItem* GetResult(int index) const;
  // Frees and removes one item (ignored out of range).
  void Delete(int index);
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<FastDetectResultItem>> items_;
};

// The three lists of a scan: stage 1 (10 MHz filter), stage 3 (1 MHz
// filter) and stage 4 (150 kHz filter).
class FastDetectResult {
 public:
  static constexpr int kListCount = 3;

  FastDetectResult();
  ~FastDetectResult();
  FastDetectResult(const FastDetectResult&) = delete;
  FastDetectResult& operator=(const FastDetectResult&) = delete;

  // KillAll on all three lists.
  void Clear();
  // List 0 List10MHz, 1 List1MHz, 2 List150kHz; null for another number.
  FastDetectResultList* List(int number) const;

  std::unique_ptr<FastDetectResultList> List10MHz;
  std::unique_ptr<FastDetectResultList> List1MHz;
  std::unique_ptr<FastDetectResultList> List150kHz;
};
