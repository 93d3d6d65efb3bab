/*
 * Checks RangeDefList, a list of named ranges. AddItem takes the name, then stop, then start, and
 * GetItem returns null outside 0 to Count() - 1. SortList orders ranges by start, keeping equal
 * starts in insertion order, and marks as Inside each range that another range encloses with
 * inclusive bounds; CreateDefaultList fills 44 ranges unsorted.
 */
#include "src/services/settings_rangedefs.h"

#include <gtest/gtest.h>

#include <set>


namespace {

TEST(RangeDefList, GetItemOutsideTheListIsNull) {
  RangeDefList list;
  list.AddItem("BOS", 385, 380);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(1), nullptr);
  ASSERT_NE(list.GetItem(0), nullptr);
  EXPECT_EQ(list.GetItem(0)->Start, 380);  // stop is handed in before start
  EXPECT_EQ(list.GetItem(0)->Stop, 385);
}

TEST(RangeDefList, DefaultListSortsByStartWithExactlyFiveInsideBands) {
  RangeDefList list;
  list.CreateDefaultList();
  ASSERT_EQ(list.Count(), 44);
  // Before sorting, BOS sits at index 42, near the end of the unsorted list.
  EXPECT_EQ(list.GetItem(42)->Name, "BOS");  // appended last, sorted later
  list.SortList();

  ASSERT_EQ(list.Count(), 44);
  EXPECT_EQ(list.GetItem(0)->Name, "CB-Funk");
  EXPECT_EQ(list.GetItem(43)->Name, "3cm Band");
  std::set<std::string> inside;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) {
      // Starts strictly rise in the sorted default list, so no two default ranges share a start.
      EXPECT_LT(list.GetItem(i - 1)->Start, list.GetItem(i)->Start);
    }
    if (list.GetItem(i)->Inside) inside.insert(list.GetItem(i)->Name);
  }
  EXPECT_EQ(inside, (std::set<std::string>{"6m Band", "T-DAB", "ISM-433", "PMR-446", "DECT2/WLAN"}));

  // Returns the range following the named one, or null when the name is last or missing.
  const auto nameAfter = [&](const std::string& name) {
    for (int i = 0; i + 1 < list.Count(); ++i)
      if (list.GetItem(i)->Name == name) return list.GetItem(i + 1);
    return static_cast<RangeDefItem*>(nullptr);
  };
  // The neighbours after 2m Band and ISM-433, found by start value, pin the sorted order in the
  // middle of the list.
  EXPECT_DOUBLE_EQ(nameAfter("2m Band")->Start, 165.21);
  EXPECT_DOUBLE_EQ(nameAfter("ISM-433")->Start, 443.6);
}

// Outer and twin both span 10 to 100, so each encloses the other; same stop (50 to 100) fits
// inside both, while sticks out (90 to 120) passes 100.
TEST(RangeDefList, InsideBoundsAreInclusiveAndEqualStartsStillSort) {
  RangeDefList list;
  list.AddItem("outer", 100, 10);
  list.AddItem("same stop", 100, 50);
  list.AddItem("twin", 100, 10);
  list.AddItem("sticks out", 120, 90);
  list.SortList();
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetItem(0)->Name, "outer");  // equal starts keep their order
  EXPECT_EQ(list.GetItem(1)->Name, "twin");
  EXPECT_TRUE(list.GetItem(0)->Inside);   // equal to "twin"
  EXPECT_TRUE(list.GetItem(1)->Inside);
  EXPECT_TRUE(list.GetItem(2)->Inside);   // shares the stop
  EXPECT_FALSE(list.GetItem(3)->Inside);
}

// With a single range SortList leaves Inside as it was, even true.
TEST(RangeDefList, SingleBandIsLeftAlone) {
  RangeDefList list;
  list.AddItem("only", 2, 1);
  list.GetItem(0)->Inside = true;  // sorting one band does not even check
  list.SortList();
  EXPECT_TRUE(list.GetItem(0)->Inside);
}

}  // namespace
