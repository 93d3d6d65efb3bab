// The candidate lists of a fast-detect scan and the transmitter list of its
// search.
#include <gtest/gtest.h>

#include "src/instrument/systemmath_transmitters.h"
#include "src/instrument/threads_fastdetect_result.h"

namespace {

TEST(FastDetectResultListTest, ItemsStartEmptyAndComeBackInOrderUpToTheCount) {
  FastDetectResultList list;
  list.AddResult(433.95e6);
  list.AddResult(1200.05e6);
  ASSERT_EQ(list.Count(), 2);
  const FastDetectResultItem* first = list.GetResult(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Frequency, 433.95e6);
  // A new item starts with all three flags at 0 and no tone hits.
  EXPECT_EQ(first->Confirmed + first->FundamentalHeard + first->HarmonicHeard, 0);
  EXPECT_EQ(first->ToneHits, 0u);
  EXPECT_EQ(list.GetResult(1)->Frequency, 1200.05e6);
  EXPECT_EQ(list.GetResult(2), nullptr);   // index equal to the count
  EXPECT_EQ(list.GetResult(-1), nullptr);  // compared unsigned
  // Delete shifts later items down one place. An index past the end is ignored and leaves the
  // count unchanged.
  list.Delete(0);
  EXPECT_EQ(list.GetResult(0)->Frequency, 1200.05e6);
  list.Delete(5);
  EXPECT_EQ(list.Count(), 1);
}

TEST(FastDetectResultTest, ClearEmptiesTheThreeListsInTheirOrder) {
  FastDetectResult result;
  EXPECT_EQ(result.List(0), result.List10MHz.get());
  EXPECT_EQ(result.List(1), result.List1MHz.get());
  EXPECT_EQ(result.List(2), result.List150kHz.get());
  EXPECT_EQ(result.List(3), nullptr);
  // List(n) maps 0, 1 and 2 to the 10 MHz, 1 MHz and 150 kHz lists, and any other index to null.
  // Each list gets one candidate before Clear empties all three.
  for (int n = 0; n < FastDetectResult::kListCount; ++n) result.List(n)->AddResult(1e6 * (n + 1));
  result.Clear();
  for (int n = 0; n < FastDetectResult::kListCount; ++n) EXPECT_EQ(result.List(n)->Count(), 0);
}

TEST(ZSignalTest, ContainsLeavesBothBoundsOut) {
  // A signal at 200 with 0.25 contains only the open interval (199.75, 200.25).
  const ZSignal signal{200.0, 0.25};
  EXPECT_TRUE(signal.Contains(200.0));
  EXPECT_TRUE(signal.Contains(200.2));
  EXPECT_FALSE(signal.Contains(200.25));
  EXPECT_FALSE(signal.Contains(199.75));
}

TEST(ZTransmitterListTest, RemovesByTheExactFrequencyOfSignalZero) {
  ZTransmitterList list;
  list.Add(100.0, 0.2);
  list.Add(200.0, 0.2);
  list.GetTransmitter(0)->AddSignal(300.0, 0.2);
  // Only signal 0 of each transmitter is compared, and only for exact equality.
  EXPECT_FALSE(list.RemoveFrequency(300.0));  // a harmonic only
  EXPECT_FALSE(list.RemoveFrequency(200.1));  // within the tolerance, not exact
  EXPECT_TRUE(list.RemoveFrequency(200.0));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetTransmitter(1), nullptr);
  // Transmitter 0 keeps only its two signals, at indices 0 and 1.
  EXPECT_EQ(list.GetTransmitter(0)->GetSignal(2), nullptr);
  // An index past the end is ignored.
  list.RemoveAt(3);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ZTransmitterListTest, SortsBySignalZeroKeepingEqualOnesInOrder) {
  ZTransmitterList list;
  for (double f : {766.1, 200.0, 1220.0, 200.0, 966.1}) list.Add(f, 0.2);
  // The extra signal tells the two transmitters at 200 apart after the sort.
  list.GetTransmitter(1)->AddSignal(1.0, 0.2);  // marks the first of the two 200s
  list.SortByFrequency();
  const double expected[] = {200.0, 200.0, 766.1, 966.1, 1220.0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.BaseFrequency(i), expected[i]);
  // The marked 200, which was added first, is still first. This shows that transmitters with equal
  // frequencies keep their order.
  EXPECT_EQ(list.GetTransmitter(0)->Count(), 2);
  EXPECT_EQ(list.GetTransmitter(1)->Count(), 1);
}

}  // namespace
