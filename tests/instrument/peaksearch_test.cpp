#include "src/instrument/systemmath_peaksearch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

constexpr float kFloor = 30.0f;

// A flat sweep of n points with symmetric triangular peaks of whole levels
// (height 120 over 20 points each side), so that every average is exact and
// each peak is marked at its top.
NormalBuffer Sweep(int n, const std::vector<int>& peaks) {
  std::vector<float> levels(n, kFloor);
  for (const int p : peaks)
    for (int d = -20; d <= 20; ++d)
      if (p + d >= 0 && p + d < n) levels[p + d] = std::max(levels[p + d], kFloor + 6.0f * (20 - std::abs(d)));
  return NormalBuffer(levels.data(), n);
}

// The same levels in channel 3 of a DigitalBuffer.
std::unique_ptr<DigitalBuffer> InRow3(const NormalBuffer& sweep) {
  auto buffer = std::make_unique<DigitalBuffer>(static_cast<int>(sweep.Count));
  buffer->Copy(sweep.Values.get(), 3, 1.0f);
  return buffer;
}

std::vector<int> Entries(const SearchMarkList& list) {
  std::vector<int> entries;
  for (int i = 0; i < list.Count(); ++i) entries.push_back(list.Items(i));
  return entries;
}

TEST(RunMiddlesTest, MarksFollowTheParityRules) {
  struct Case {
    std::vector<int> above;  // 1 where fast stands above slow + margin
    std::vector<int> marked;
  };
  const Case cases[] = {
      {{0, 1, 1, 1, 0, 0}, {2}},        // odd run inside: its middle
      {{0, 1, 1, 1, 1, 0}, {3}},        // even run inside: the upper centre
      {{0, 0, 0, 1, 1, 1, 1}, {4}},     // even run to the end: the lower centre
      {{1, 1, 1, 0, 0, 0}, {1}},        // run from the first point
      {{0, 0, 0, 0, 0, 1}, {}},         // begins on the last point: no mark
      {{1}, {}},                        // a single point is first and last
      {{1, 0, 1, 1, 0, 1, 1}, {0, 3, 5}},
      {{1, 1, 1, 1, 1, 1}, {2}},
      {{0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.above.size());
    std::vector<float> fast(n), slow(n, 10.0f);
    for (int i = 0; i < n; ++i) fast[i] = c.above[i] ? 15.0f : 14.0f;  // margin 4: 15 > 14, 14 !> 14
    std::vector<std::uint8_t> marks(n, 99);
    MarkRunMiddles(fast.data(), slow.data(), 4.0f, n, marks.data());
    std::vector<int> marked;
    for (int i = 0; i < n; ++i) {
      if (marks[i] == kPeakMark) marked.push_back(i);
      ASSERT_TRUE(marks[i] == kPeakMark || marks[i] == 0) << i;
    }
    EXPECT_THAT(marked, ElementsAreArray(c.marked)) << testing::PrintToString(c.above);
  }
}

TEST(FindAModeCenterTest, NearestPeakToTheMiddleWins) {
  struct Case {
    std::vector<int> peaks;
    bool found;
    int index;
  };
  const Case cases[] = {
      {{}, false, 0},
      {{500}, true, 500},
      {{400, 600}, true, 400},       // equal distance: the lower one
      {{420, 650}, true, 420},       // the nearer one
      {{300, 560}, true, 560},
      {{150}, true, 150},
  };
  for (const Case& c : cases) {
    const NormalBuffer sweep = Sweep(1000, c.peaks);
    int index = -7;
    EXPECT_EQ(FindAModeCenter(&sweep, index), c.found) << testing::PrintToString(c.peaks);
    EXPECT_EQ(index, c.found ? c.index : -7) << testing::PrintToString(c.peaks);
    const auto digital = InRow3(sweep);
    int rowIndex = -7;
    EXPECT_EQ(FindAModeCenter(digital.get(), 3, rowIndex), c.found);
    EXPECT_EQ(rowIndex, index);
  }
}

TEST(SearchAModeTest, ListsPeaksBeyondFivePointsNearestFirst) {
  struct Case {
    std::vector<int> peaks;
    int direction;
    std::vector<int> listed;
  };
  const Case cases[] = {
      {{}, 1, {}},
      {{500}, 1, {}},  // within 5 points of the middle
      {{500}, 0, {}},
      {{504}, 1, {}},
      {{505}, 1, {505}},
      {{495}, 0, {495}},
      {{420, 650, 800}, 1, {650, 800}},
      {{200, 420, 650}, 0, {420, 200}},
  };
  for (const Case& c : cases) {
    const NormalBuffer sweep = Sweep(1000, c.peaks);
    SearchMarkList list;
    EXPECT_EQ(SearchAMode(&sweep, c.direction, &list), !c.listed.empty());
    EXPECT_THAT(Entries(list), ElementsAreArray(c.listed)) << testing::PrintToString(c.peaks);
    const auto digital = InRow3(sweep);
    SearchMarkList rowList;
    SearchAMode(digital.get(), 3, c.direction, &rowList);
    EXPECT_EQ(Entries(rowList), Entries(list));
  }
}

TEST(FindWModeCenterTest, NearestPeakToTheStartWins) {
  struct Case {
    std::vector<int> peaks;
    int start;
    bool found;
    int index;
  };
  const Case cases[] = {
      {{}, 10000, false, 0},
      {{5000, 15000}, 0, true, 5000},      // from the bottom edge upwards
      {{5000, 15000}, 10000, true, 5000},  // equal distance: the lower one
      {{5000, 15000}, 10001, true, 15000},
      {{5000, 15000}, 19999, true, 15000},
      {{5000}, -3, true, 5000},            // a start outside the sweep
      {{5000}, 21000, true, 5000},
      {{5000}, 25000, false, 0},           // the walk ends after n steps
      {{19979}, 0, true, 19979},
  };
  for (const Case& c : cases) {
    const NormalBuffer sweep = Sweep(20000, c.peaks);
    int index = -7;
    EXPECT_EQ(FindWModeCenter(&sweep, c.start, index), c.found) << c.start;
    EXPECT_EQ(index, c.found ? c.index : -7) << c.start;
    const auto digital = InRow3(sweep);
    int rowIndex = -7;
    EXPECT_EQ(FindWModeCenter(digital.get(), 3, c.start, rowIndex), c.found);
    EXPECT_EQ(rowIndex, index);
  }
}

TEST(SearchWModeTest, ListsPeaksBeyondTenBinsWithinTheLimits) {
  struct Case {
    int start, lower, upper, direction;
    std::vector<int> listed;
  };
  // Peaks at 1000, 2000, 3000, 4000.
  const Case cases[] = {
      {2000, 0, 5000, 1, {3000, 4000}},
      {2000, 0, 5000, 0, {1000}},
      {1990, 0, 5000, 1, {2000, 3000, 4000}},  // exactly 10 bins above the start
      {1991, 0, 5000, 1, {3000, 4000}},
      {2500, 0, 4000, 1, {3000}},              // the upper limit is not examined
      {2500, 0, 4001, 1, {3000, 4000}},
      {2010, 2000, 5000, 0, {2000}},           // examines exactly the lower limit
      {2010, 2001, 5000, 0, {}},
      {4500, 1500, 9000, 0, {4000, 3000, 2000}},
      {-50, -100, 1500, 1, {1000}},
      {90000, 0, 90000, 0, {4000, 3000, 2000, 1000}},
  };
  const NormalBuffer sweep = Sweep(5000, {1000, 2000, 3000, 4000});
  const auto digital = InRow3(sweep);
  for (const Case& c : cases) {
    SearchMarkList list;
    EXPECT_EQ(SearchWMode(&sweep, c.start, c.lower, &list, c.direction, c.upper), !c.listed.empty());
    EXPECT_THAT(Entries(list), ElementsAreArray(c.listed)) << "start " << c.start;
    SearchMarkList rowList;
    SearchWMode(digital.get(), 3, c.start, &rowList, c.direction, c.upper, c.lower);
    EXPECT_EQ(Entries(rowList), Entries(list)) << "start " << c.start;
  }
}

TEST(PeakSearchTest, MissingInputsGiveFalseAndLeaveTheIndex) {
  const NormalBuffer sweep = Sweep(1000, {500});
  const auto digital = InRow3(sweep);
  int index = 42;
  SearchMarkList list;
  EXPECT_FALSE(FindAModeCenter(static_cast<const NormalBuffer*>(nullptr), index));
  EXPECT_FALSE(FindAModeCenter(digital.get(), 10, index));
  EXPECT_FALSE(FindAModeCenter(digital.get(), 0, index));  // an empty channel
  EXPECT_FALSE(FindWModeCenter(static_cast<const DigitalBuffer*>(nullptr), 3, 0, index));
  EXPECT_EQ(index, 42);
  EXPECT_FALSE(SearchAMode(&sweep, 1, nullptr));
  EXPECT_FALSE(SearchWMode(digital.get(), -1, 0, &list, 1, 1000, 0));
  // The list is not cleared first: what the caller put in counts.
  list.Add(7);
  EXPECT_TRUE(SearchAMode(&sweep, 1, &list));
  EXPECT_EQ(Entries(list), std::vector<int>{7});
  EXPECT_EQ(list.Items(5), 0);
}

TEST(PeakSearchTest, EmptySweepFindsNothing) {
  const NormalBuffer empty(0);
  int index = 1;
  SearchMarkList list;
  EXPECT_FALSE(FindAModeCenter(&empty, index));
  EXPECT_FALSE(FindWModeCenter(&empty, 0, index));
  EXPECT_FALSE(SearchAMode(&empty, 0, &list));
  EXPECT_FALSE(SearchWMode(&empty, 0, 0, &list, 0, 0));
}

}  // namespace
