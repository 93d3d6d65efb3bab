// What the fast-detect search makes of its candidates: coarse candidates
// that finer ones explain leave, confirmed fine candidates become
// transmitters with their harmonics, and transmitters on a common spacing
// form groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/instrument/systemmath_matrix.h"
#include "src/instrument/threads_fastdetect_reduce.h"
#include "src/instrument/threads_fastdetect_result.h"

namespace {

// A fine candidate in MHz, with whether it is marked confirmed.
struct Candidate {
  double mhz;
  bool confirmed;
};

// Converts the list's Hz frequencies to MHz, in list order.
std::vector<double> Frequencies(const FastDetectResultList& list) {
  std::vector<double> mhz;
  for (int i = 0; i < list.Count(); ++i) mhz.push_back(list.GetResult(i)->Frequency * 1e-6);
  return mhz;
}

void Fill(FastDetectResultList& list, const std::vector<Candidate>& candidates) {
  for (const Candidate& c : candidates) {
    // AddResult appends, so the new item is the last one, at Count() - 1. Its Confirmed flag is
    // set to 1 or 0.
    list.AddResult(c.mhz * 1e6);
    list.GetResult(list.Count() - 1)->Confirmed = c.confirmed ? 1 : 0;
  }
}

// The three matrices that ReduceFastDetectTargets fills.
struct Reduced {
  DoubleMatrixBase harmonic, spacing, group;
};

void Reduce(FastDetectResult& result, Reduced& out) {
  ReduceFastDetectTargets(result, out.harmonic, out.spacing, out.group);
}

// The transmitters as "f: h1 h2 ..." lines from the harmonic matrix.
std::vector<std::string> Transmitters(const DoubleMatrixBase& harmonic) {
  std::vector<std::string> lines;
  for (std::uint32_t t = 0; t < harmonic.RowCount(); ++t) {
    // The row value is the transmitter's base frequency. to_string gives six decimals, cut to 7
    // characters: 100 gives "100.000" and 1735.8 gives "1735.80". Columns from 1 hold the
    // harmonics, and zero cells are skipped.
    std::string line = std::to_string(harmonic.GetRowValue(t)).substr(0, 7) + ":";
    for (std::uint32_t s = 1; s < harmonic.ColCount(); ++s)
      if (harmonic.GetValue(t, s) != 0) line += " " + std::to_string(harmonic.GetValue(t, s)).substr(0, 7);
    lines.push_back(line);
  }
  return lines;
}

// The groups as lists of member frequencies, from the group matrix.
std::vector<std::vector<double>> Groups(const DoubleMatrixBase& group) {
  std::vector<std::vector<double>> groups;
  for (std::uint32_t k = 0; k < group.ColCount(); ++k) {
    // Column k must carry the group number k + 1.
    EXPECT_EQ(group.GetColValue(k), k + 1.0);
    std::vector<double> members;
    for (std::uint32_t r = 0; r < group.RowCount(); ++r)
      if (group.GetValue(r, k) != 0) members.push_back(std::round(group.GetValue(r, k) * 1000) / 1000);
    groups.push_back(members);
  }
  return groups;
}

struct DropCase {
  const char* name;
  double coarse, fine;  // MHz
  // The fine list is always the next index, coarseList + 1: List(0) and List(1) are the 10 MHz and
  // 1 MHz lists.
  int coarseList;       // 0: 10 MHz against 1 MHz, 1: 1 MHz against 150 kHz
  bool kept;
};

// Gives gtest the case name for its messages.
void PrintTo(const DropCase& value, std::ostream* out) { *out << value.name; }

class DropTest : public testing::TestWithParam<DropCase> {};

TEST_P(DropTest, ACoarseCandidateLeavesWhenAFinerOneLiesWithinItsReach) {
  const DropCase& c = GetParam();
  FastDetectResult result;
  result.List(c.coarseList)->AddResult(c.coarse * 1e6);
  result.List(c.coarseList + 1)->AddResult(c.fine * 1e6);
  Reduced out;
  Reduce(result, out);
  // The coarse list loses its candidate unless the case expects it kept. The finer list is never
  // changed.
  EXPECT_EQ(result.List(c.coarseList)->Count(), c.kept ? 1 : 0);
  EXPECT_EQ(result.List(c.coarseList + 1)->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reach, DropTest,
    testing::Values(DropCase{"TenMHzInside", 435.0, 433.0, 0, false}, DropCase{"TenMHzAtBound", 435.0, 440.0, 0, false},
                    DropCase{"TenMHzBeyond", 435.0, 440.05, 0, true},
                    DropCase{"OneMHzAtBoundBelow", 434.0, 433.0, 1, false},
                    DropCase{"OneMHzAtBoundAbove", 433.0, 434.0, 1, false},
                    DropCase{"OneMHzBeyond", 434.0, 432.95, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReduceTest, CoarseListsAreReducedFromTheirLastItemDown) {
  FastDetectResult result;
  for (double mhz : {100.0, 433.0, 435.0, 900.0}) result.List10MHz->AddResult(mhz * 1e6);
  for (double mhz : {433.5, 1500.0}) result.List1MHz->AddResult(mhz * 1e6);
  Reduced out;
  Reduce(result, out);
  // 433 and 435 lie within 5 MHz of the 1 MHz candidate 433.5 and are removed. 100 and 900 have no
  // 1 MHz candidate within reach.
  EXPECT_EQ(Frequencies(*result.List10MHz), (std::vector<double>{100.0, 900.0}));
}

struct HarmonicCase {
  const char* name;
  std::vector<Candidate> fine;
  std::vector<std::string> transmitters;
};

void PrintTo(const HarmonicCase& value, std::ostream* out) { *out << value.name; }

class HarmonicTest : public testing::TestWithParam<HarmonicCase> {};

TEST_P(HarmonicTest, ConfirmedFineCandidatesBecomeTransmittersWithTheirHarmonics) {
  FastDetectResult result;
  Fill(*result.List150kHz, GetParam().fine);
  Reduced out;
  Reduce(result, out);
  EXPECT_EQ(Transmitters(out.harmonic), GetParam().transmitters);
  if (out.harmonic.RowCount() > 0) {
    // A non-empty harmonic matrix has 15 columns.
    EXPECT_EQ(out.harmonic.ColCount(), 15u);
  }
}

// 200.5 and 299.5 lie 0.5 MHz from a multiple of 100 and are kept as its harmonics. 202 lies 2 MHz
// off and becomes a transmitter of its own. 1735.8 is 2 × 867.9 and 4 × 433.95, and it stays in
// the row of 433.95.
INSTANTIATE_TEST_SUITE_P(
    Within1Percent, HarmonicTest,
    testing::Values(
        HarmonicCase{"WholeMultiplesAreHarmonics",
                     {{100, true}, {200, true}, {300, true}},
                     {"100.000: 200.000 300.000"}},
        HarmonicCase{"JustAboveAMultiple", {{100, true}, {200.5, true}}, {"100.000: 200.500"}},
        HarmonicCase{"JustBelowAMultiple", {{100, true}, {299.5, true}}, {"100.000: 299.500"}},
        HarmonicCase{"TwoPercentOffIsATransmitter", {{100, true}, {202, true}}, {"100.000:", "202.000:"}},
        HarmonicCase{"HalfwayIsATransmitter", {{100, true}, {150, true}}, {"100.000:", "150.000:"}},
        HarmonicCase{"UnconfirmedCandidatesDoNotCount", {{100, true}, {200, false}, {250, true}},
                     {"100.000:", "250.000:"}},
        HarmonicCase{"AHarmonicOfAHarmonicStaysWithTheFirst",
                     {{433.95, true}, {867.9, true}, {1735.8, true}},
                     {"433.950: 867.900 1735.80"}},
        HarmonicCase{"NothingConfirmed", {{100, false}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GroupCase {
  const char* name;
  std::vector<double> fine;  // confirmed, MHz
  std::vector<std::vector<double>> groups;
};

void PrintTo(const GroupCase& value, std::ostream* out) { *out << value.name; }

class GroupTest : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupTest, TransmittersOnACommonSpacingFormGroups) {
  FastDetectResult result;
  // Each frequency is filled as one confirmed candidate.
  for (double mhz : GetParam().fine) Fill(*result.List150kHz, {{mhz, true}});
  Reduced out;
  Reduce(result, out);
  EXPECT_EQ(Groups(out.group), GetParam().groups);
  // When groups exist, the group matrix has one row per transmitter. Otherwise it has none.
  EXPECT_EQ(out.group.RowCount(), out.group.ColCount() > 0 ? out.harmonic.RowCount() : 0u);
}

// In the default scene, 867.9 is the harmonic of 433.95 and does not become a transmitter. Of the
// remaining spacings, only the 200 between 1200.05 and 1400.05 forms a group.
INSTANTIATE_TEST_SUITE_P(
    Within3Percent, GroupTest,
    testing::Values(
        GroupCase{"TwoBugs200MHzApart", {1200, 1400}, {{1200, 1400}}},
        GroupCase{"TheDefaultScene",
                  {433.95, 867.9, 1200.05, 1400.05, 2420.05},
                  {{1200.05, 1400.05}}},
        GroupCase{"ASpacingWithOneMemberIsDropped", {1000, 1700}, {}},
        GroupCase{"ManyOnOneSpacing", {300, 400, 500, 700}, {{300, 400, 500, 700}}},
        GroupCase{"TwoGroups", {1400, 1470, 1800, 2690}, {{1400, 1470}, {1800, 2690}}},
        // 2460 lies on the spacings 30 and 490; it stays in the first group,
        // which leaves 2950 alone in the second.
        GroupCase{"EachTransmitterKeepsItsFirstGroup", {1890, 2430, 2460, 2950}, {{1890, 2430, 2460}, {2950}}},
        GroupCase{"OneTransmitter", {433.95}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReduceTest, EmptyListsGiveEmptyMatrices) {
  FastDetectResult result;
  Reduced out;
  // Gives the harmonic matrix a size before the call, so the test shows that the reduction clears
  // it.
  out.harmonic.SetSize(2, 2);  // whatever was there goes
  Reduce(result, out);
  for (const DoubleMatrixBase* m : {&out.harmonic, &out.spacing, &out.group}) {
    // With no candidates, all three matrices end invalid and with no rows.
    EXPECT_FALSE(m->IsValid());
    EXPECT_EQ(m->RowCount(), 0u);
  }
}

TEST(ReduceTest, OneConfirmedCandidateIsOneRowWithOnlyItsValue) {
  FastDetectResult result;
  Fill(*result.List150kHz, {{433.95, true}});
  Reduced out;
  Reduce(result, out);
  ASSERT_EQ(out.harmonic.RowCount(), 1u);
  EXPECT_DOUBLE_EQ(out.harmonic.GetRowValue(0), 433.95);
  // The row value carries the frequency, and the row holds no harmonic.
  EXPECT_TRUE(out.harmonic.IsRowEmpty(0));
  // With a single transmitter there is no spacing and therefore no group.
  EXPECT_FALSE(out.spacing.IsValid());
  EXPECT_FALSE(out.group.IsValid());
}

TEST(ReduceTest, TheSpacingMatrixKeepsGroupNumbersAndTheSpacingsOfKeptGroups) {
  FastDetectResult result;
  for (double mhz : {1200.0, 1400.0, 2420.0}) Fill(*result.List150kHz, {{mhz, true}});
  Reduced out;
  Reduce(result, out);
  // Spacings 200, 1020, 1220: only 200 has two members.
  ASSERT_EQ(out.spacing.RowCount(), 3u);
  ASSERT_EQ(out.spacing.ColCount(), 3u);
  EXPECT_DOUBLE_EQ(out.spacing.GetColValue(0), 200.0);
  EXPECT_EQ(out.spacing.GetColValue(1), 0.0);
  EXPECT_EQ(out.spacing.GetColValue(2), 0.0);
  // Rows 0 and 1, the transmitters 1200 and 1400, hold group number 1 in the 200 column. 2420
  // belongs to no group, so its row is empty.
  EXPECT_EQ(out.spacing.GetValue(0, 0), 1.0);
  EXPECT_EQ(out.spacing.GetValue(1, 0), 1.0);
  EXPECT_TRUE(out.spacing.IsRowEmpty(2));
}

}  // namespace
