/*
 * Finds peaks in one sweep of float levels. It smooths the sweep, marks the middles of runs where
 * a fast average exceeds a slow one plus a margin, then picks or lists marked indices. Each public
 * entry turns a NormalBuffer or one DigitalBuffer channel into a Sweep and hands it to an A or W
 * helper. The helper fills a per-thread PeakWorkspace and returns its peak row. That row is the
 * workspace's own vector, so it is valid only until the next search on the same thread. Each
 * search body runs inside GuardFatal under a context name.
 */
#include "src/instrument/systemmath_peaksearch.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "src/instrument/systemmath_smoothing.h"
#include "src/services/log.h"

namespace {

// The levels of one sweep as the caller handed them.
struct Sweep {
  const float* levels = nullptr;
  int count = 0;
};

std::optional<Sweep> SweepOf(const NormalBuffer* buffer) {
  if (buffer == nullptr) return std::nullopt;
  return Sweep{buffer->Values.get(), static_cast<int>(buffer->Count)};
}

std::optional<Sweep> SweepOf(const DigitalBuffer* buffer, int row) {
  // The unsigned cast turns a negative row into a huge value, so one comparison rejects both ends.
  if (buffer == nullptr || static_cast<unsigned>(row) >= kDigitalChannels) return std::nullopt;
  return Sweep{buffer->Rows[row], static_cast<int>(buffer->Count)};
}

// The private copies of one search. Kept per thread and reused, so that a
// search over a full overview neither allocates nor touches fresh pages.
struct PeakWorkspace {
  std::vector<float> levels, slow, fast;
  std::vector<std::uint8_t> peaks;

  // resize keeps existing capacity, so once a thread has searched its longest sweep, later
  // searches do not allocate.
  void Size(int n) {
    for (std::vector<float>* row : {&levels, &slow, &fast}) row->resize(static_cast<std::size_t>(n));
    peaks.resize(static_cast<std::size_t>(n));
  }
};

PeakWorkspace& Workspace() {
  // Each thread has its own workspace, so searches on different threads do not share these
  // vectors.
  thread_local PeakWorkspace workspace;
  return workspace;
}

// The run middles of the 10 MHz mode.
const std::vector<std::uint8_t>& AModePeaks(const Sweep& sweep) {
  const int n = sweep.count;
  PeakWorkspace& work = Workspace();
  work.Size(n);
  // The caller's levels are read only here; the slow and fast averages both come from this first
  // smoothed copy.
  SmoothFloats(sweep.levels, work.levels.data(), n, 12);
  SmoothFloats(work.levels.data(), work.slow.data(), n, 90);
  SmoothFloats(work.levels.data(), work.fast.data(), n, 24);
  MarkRunMiddles(work.fast.data(), work.slow.data(), 4.0f, n, work.peaks.data());
  return work.peaks;
}

// The run middles of the wide mode.
const std::vector<std::uint8_t>& WModePeaks(const Sweep& sweep) {
  const int n = sweep.count;
  PeakWorkspace& work = Workspace();
  work.Size(n);
  // One snapshot, so that both averages see the same sweep while a worker writes on.
  std::copy_n(sweep.levels, n, work.levels.data());
  SmoothFloats(work.levels.data(), work.slow.data(), n, 40);
  SmoothFloats(work.levels.data(), work.fast.data(), n, 6);
  MarkRunMiddles(work.fast.data(), work.slow.data(), 8.0f, n, work.peaks.data());
  return work.peaks;
}

bool IsPeak(const std::vector<std::uint8_t>& peaks, long long i) {
  // The bounds check lets the walks hand in indices below 0 or past the end; those simply hold no
  // peak.
  return i >= 0 && i < static_cast<long long>(peaks.size()) && peaks[i] != 0;
}

bool NearestToMiddle(const std::vector<std::uint8_t>& peaks, int& index) {
  const int half = static_cast<int>(peaks.size() / 2);
  // Checking half - d before half + d gives the lower index on a tie. With 1000 points, d = 1
  // tests 499, then 501. Only indices 1 to 2 * half - 1 are visited, and fewer than 2 points find
  // nothing.
  for (int d = 0; d < half; ++d) {
    if (peaks[half - d] != 0) {
      index = half - d;
      return true;
    }
    if (peaks[half + d] != 0) {
      index = half + d;
      return true;
    }
  }
  return false;
}

bool NearestTo(const std::vector<std::uint8_t>& peaks, int start, int& index) {
  const long long n = static_cast<long long>(peaks.size());
  for (long long d = 0; d < n; ++d) {
    const long long lo = start - d;
    const long long hi = start + d;
    // The walk stops once both sides have left the sweep. For example, start 10 with 100 points
    // tests 7, then 13 at d = 3.
    if (lo < 0 && hi >= n) return false;
    if (IsPeak(peaks, lo)) {
      index = static_cast<int>(lo);
      return true;
    }
    if (IsPeak(peaks, hi)) {
      index = static_cast<int>(hi);
      return true;
    }
  }
  return false;
}

// Appends the peaks from `from` stepping by `step` (+1 or -1) while `inRange`.
template <typename InRange>
void ListPeaks(const std::vector<std::uint8_t>& peaks, long long from, int step, InRange inRange,
               SearchMarkList& list) {
  // inRange alone ends the walk; IsPeak guards a start that lies outside the sweep.
  for (long long i = from; inRange(i); i += step)
    if (IsPeak(peaks, i)) list.Add(static_cast<int>(i));
}

bool FindACenter(const char* where, const std::optional<Sweep>& sweep, int& index) {
  return GuardFatal(where, [&] { return sweep && NearestToMiddle(AModePeaks(*sweep), index); });
}

bool FindWCenter(const char* where, const std::optional<Sweep>& sweep, int start, int& index) {
  return GuardFatal(where, [&] { return sweep && NearestTo(WModePeaks(*sweep), start, index); });
}

bool SearchA(const std::optional<Sweep>& sweep, int direction, SearchMarkList* list) {
  return GuardFatal("SearchAMode", [&] {
    if (!sweep || list == nullptr) return false;
    const std::vector<std::uint8_t>& peaks = AModePeaks(*sweep);
    // Any direction other than 1 walks downward. With 1000 points, the upward walk starts at 505
    // and the downward one at 495, so 496 to 504 are skipped.
    const long long half = sweep->count / 2;
    const long long n = sweep->count;
    if (direction == 1)
      ListPeaks(peaks, half + 5, 1, [n](long long i) { return i < n; }, *list);
    else
      ListPeaks(peaks, half - 5, -1, [](long long i) { return i >= 0; }, *list);
    // The list is not cleared, so entries from an earlier call also make this true.
    return list->Count() > 0;
  });
}

bool SearchW(const std::optional<Sweep>& sweep, int start, int direction, int upper, int lower,
             SearchMarkList* list) {
  return GuardFatal("SearchWMode", [&] {
    if (!sweep || list == nullptr) return false;
    const std::vector<std::uint8_t>& peaks = WModePeaks(*sweep);
    // Positions outside the sweep hold no peak, so the walk can stop there.
    const long long n = sweep->count;
    if (direction == 1) {
      // For start 100, upper 5000 and 2000 points, the walk covers 110 to 1999.
      const long long end = std::min<long long>(upper, n);
      const long long from = std::max<long long>(static_cast<long long>(start) + 10, 0);
      ListPeaks(peaks, from, 1, [end](long long i) { return i < end; }, *list);
    } else {
      const long long end = std::max<long long>(lower, 0);
      // For start 50 and lower 20, the walk covers 40 down to 20.
      const long long from = std::min<long long>(static_cast<long long>(start) - 10, n - 1);
      ListPeaks(peaks, from, -1, [end](long long i) { return i >= end; }, *list);
    }
    return list->Count() > 0;
  });
}

}  // namespace

void MarkRunMiddles(const float* fast, const float* slow, float margin, int n, std::uint8_t* marks) {
  int start = 0;
  bool inRun = false;
  // A mark is always written at an index no greater than k, which has already been zeroed.
  // Clearing and marking in one pass therefore never erases a mark.
  for (int k = 0; k < n; ++k) {
    marks[k] = 0;
    const float threshold = slow[k] + margin;
    const bool above = fast[k] > threshold;
    if (above && !inRun) {
      start = k;
      inRun = true;
    } else if (!above && inRun) {
      // If the levels stand above the threshold at 3 to 6 and drop at 7, the mark goes at 3 + 4 /
      // 2 = 5. With 10 points and a run from 7, the end branch marks 7 + 2 / 2 = 8.
      marks[start + (k - start) / 2] = kPeakMark;
      inRun = false;
    } else if (above && k == n - 1) {
      marks[start + (n - 1 - start) / 2] = kPeakMark;
      inRun = false;
    }
  }
}

bool FindAModeCenter(const NormalBuffer* buffer, int& index) {
  return FindACenter("FindAModeCenter", SweepOf(buffer), index);
}

bool FindAModeCenter(const DigitalBuffer* buffer, int row, int& index) {
  return FindACenter("FindAModeCenter", SweepOf(buffer, row), index);
}

bool FindWModeCenter(const NormalBuffer* buffer, int start, int& index) {
  return FindWCenter("FindWModeCenter", SweepOf(buffer), start, index);
}

bool FindWModeCenter(const DigitalBuffer* buffer, int row, int start, int& index) {
  return FindWCenter("FindWModeCenter", SweepOf(buffer, row), start, index);
}

bool SearchAMode(const NormalBuffer* buffer, int direction, SearchMarkList* list) {
  return SearchA(SweepOf(buffer), direction, list);
}

bool SearchAMode(const DigitalBuffer* buffer, int row, int direction, SearchMarkList* list) {
  return SearchA(SweepOf(buffer, row), direction, list);
}

// The argument orders differ between the two overloads; both reorder to SearchW's start,
// direction, upper, lower.
bool SearchWMode(const NormalBuffer* buffer, int start, int lower, SearchMarkList* list,
                 int direction, int upper) {
  return SearchW(SweepOf(buffer), start, direction, upper, lower, list);
}

bool SearchWMode(const DigitalBuffer* buffer, int row, int start, SearchMarkList* list,
                 int direction, int upper, int lower) {
  return SearchW(SweepOf(buffer, row), start, direction, upper, lower, list);
}
