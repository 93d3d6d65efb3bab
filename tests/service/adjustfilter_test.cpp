// The IF filter auto-adjustment on the simulated instrument's tuned filter,
// and the filter files that carry its results to and from the PIC slots.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <filesystem>

#include "src/display/display_list.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_filters.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/service/adjustfilter.h"
#include "src/services/log.h"
#include "src/service/testgraph.h"
#include "tests/service/testframe_fixture.h"
#include "tests/sim/sim_library.h"

namespace servicetest {
namespace {

// The sweep module's stages are centred at these first-group values and
// matched best at this ninth value (sim/README.md).
constexpr int kTuningPoints[4] = {142, 153, 147, 136};
constexpr int kNinthOptimum = 140;

std::vector<std::uint8_t> SlotBytes(const FilterRecord& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(bytes, bytes + kFilterSlotBytes);
}

class AdjustFilterTest : public TestFrameTest {};

TEST_F(AdjustFilterTest, ConvergesOnTheTunedFilterAndStoresTheNarrowingSteps) {
  FilterAdjustTable = {};
  frame_->OnAutoAdjustFilterButClick();
  EXPECT_EQ(MeasureState, 4);
  ASSERT_TRUE(DeviceOk);
  EXPECT_FALSE(frame_->Busy());
  EXPECT_EQ(Displays->Count(), 0);

  const FilterRecord& basic = FilterAdjustTable[0];
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(basic.Settings.FirstGroup[i], kTuningPoints[i], 3) << i;
    EXPECT_EQ(basic.AdjustmentResults[i], basic.Settings.FirstGroup[i]);
  }
  EXPECT_NEAR(basic.Settings.Ninth, kNinthOptimum, 2);
  EXPECT_EQ(basic.AdjustmentResults[8], basic.Settings.Ninth);
  // The common second-group value lies between the single stages' results
  // and the start of its search.
  const int floor = *std::max_element(basic.AdjustmentResults + 4, basic.AdjustmentResults + 8);
  EXPECT_GT(basic.Settings.SecondGroup[0], floor + 20);
  EXPECT_LT(basic.Settings.SecondGroup[0], 150);

  const double widths[3] = {0.5, 0.3, 0.15};
  int previous = basic.Settings.SecondGroup[0];
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const FilterRecord& step = FilterAdjustTable[static_cast<std::size_t>(1 + k)];
    EXPECT_LE(step.WidthAt50Percent, widths[k]);
    EXPECT_GT(step.WidthAt50Percent, widths[k] * 0.8);
    EXPECT_GT(step.WidthAt13Percent, 0.0);
    EXPECT_LT(step.WidthAt13Percent, step.WidthAt50Percent);
    EXPECT_LT(step.Settings.SecondGroup[0], previous);
    previous = step.Settings.SecondGroup[0];
    // The wobble module's steps went into PIC slots 0 to 2.
    EXPECT_EQ(FilterSlot(k), SlotBytes(step));
  }
  // The stored steps are in the log.
  const std::vector<std::string> log = LogList->Lines();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3].rfind("Filterabgleich Slot 0: ", 0), 0u) << log[log.size() - 3];
  // The audio module's records were not touched.
  for (int k = 4; k < 7; ++k) EXPECT_EQ(SlotBytes(FilterAdjustTable[static_cast<std::size_t>(k)]), std::vector<std::uint8_t>(18, 0));
}

// The instrument goes during the adjustment: nothing is stored, and the
// link is down.
TEST_F(AdjustFilterTest, FailedStageStoresNothing) {
  FilterAdjustTable = {};
  FilterAdjustTable[1].Settings.Ninth = 99;
  const auto before = FilterAdjustTable;
  const std::vector<std::uint8_t> slot0 = FilterSlot(0);
  ASSERT_EQ(simtest::Library().SetFault("unplug_after_calls", 20000), 1);
  frame_->OnAutoAdjustFilterButClick();
  EXPECT_FALSE(DeviceOk);
  EXPECT_EQ(std::memcmp(&before, &FilterAdjustTable, sizeof before), 0);
  EXPECT_EQ(FilterSlot(0), slot0);
  EXPECT_EQ(Displays->Count(), 0);
}

// While the adjustment runs on the main thread, the other buttons wait.
TEST_F(AdjustFilterTest, ButtonsWaitForTheRunningAdjustment) {
  bool pressedWhileBusy = false;
  QTimer::singleShot(0, [&] {
    pressedWhileBusy = frame_->Busy();
    frame_->Buttons[0]->click();  // AD  Displays
  });
  frame_->OnAutoAdjustFilterButClick();
  EXPECT_TRUE(pressedWhileBusy);
  EXPECT_EQ(MeasureState, 4);
  EXPECT_FALSE(frame_->ADThread);
}

TEST_F(AdjustFilterTest, FilterFilesCarryTheSlotsBothWays) {
  FilterRecord record{};
  for (int slot = 0; slot < 6; ++slot) {
    record.Settings.FirstGroup[0] = static_cast<std::uint8_t>(10 + slot);
    record.AdjustmentResults[8] = static_cast<std::uint8_t>(slot);
    ASSERT_TRUE(Hardware->StoreFilterSlot(static_cast<std::uint8_t>(slot), record));
  }
  filter_->OnSaveFilterButClick();
  for (int slot = 0; slot < 6; ++slot) {
    const std::string name = TFilterUserFrame::FileName(slot);
    const std::string bytes = folder_.ReadFile(name);
    ASSERT_EQ(bytes.size(), 40u) << name;
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 10 + slot);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[17]), slot);
    EXPECT_EQ(bytes.substr(18), std::string(22, '\0'));
  }
  EXPECT_EQ(TFilterUserFrame::FileName(0), "Filter_W_0.fil");
  EXPECT_EQ(TFilterUserFrame::FileName(5), "Filter_A_5.fil");

  // Back into the slots, after a change to one file.
  std::string changed = folder_.ReadFile("Filter_A_4.fil");
  changed[1] = 77;
  folder_.WriteFile("Filter_A_4.fil", changed);
  filter_->OnUpdateEEPROMButClick();
  EXPECT_EQ(FilterSlot(4)[1], 77);
  ASSERT_EQ(boxes_.size(), 1u);  // the question
}

struct BrokenSet {
  const char* name;
  std::function<void(testsupport::TempFolder&)> damage;
};

// A set with a missing or short file is refused before any slot is written.
TEST_F(AdjustFilterTest, EepromSaveRefusesAnIncompleteSet) {
  const BrokenSet cases[] = {
      {"missing", [](testsupport::TempFolder& f) { std::filesystem::remove(f.File("Filter_A_5.fil")); }},
      {"short", [](testsupport::TempFolder& f) { f.WriteFile("Filter_W_1.fil", std::string(39, '\1')); }},
  };
  for (const BrokenSet& broken : cases) {
    SCOPED_TRACE(broken.name);
    FilterRecord record{};
    record.Settings.Ninth = 5;
    for (int slot = 0; slot < 6; ++slot) ASSERT_TRUE(SaveFilterRecord(record, folder_.File(TFilterUserFrame::FileName(slot))));
    broken.damage(folder_);
    const std::vector<std::uint8_t> slot0 = FilterSlot(0);
    boxes_.clear();
    filter_->OnUpdateEEPROMButClick();
    EXPECT_EQ(FilterSlot(0), slot0);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_NE(boxes_[1].find("nichts geschrieben"), std::string::npos) << boxes_[1];
  }
}

TEST_F(AdjustFilterTest, AnsweringNoWritesNothing) {
  FilterRecord record{};
  record.Settings.Ninth = 9;
  for (int slot = 0; slot < 6; ++slot) ASSERT_TRUE(SaveFilterRecord(record, folder_.File(TFilterUserFrame::FileName(slot))));
  const std::vector<std::uint8_t> slot0 = FilterSlot(0);
  answer_ = platform::MessageResult::No;
  filter_->OnUpdateEEPROMButClick();
  EXPECT_EQ(FilterSlot(0), slot0);
}

// --- the test curve -----------------------------------------------------------------

TEST(TestGraph, CountsWholeStepsAndReadsValuesByPosition) {
  TestGraph graph(10.2, 11.2, 0.005, 0, 255);
  EXPECT_EQ(graph.Count, 200);
  graph.SetValue(100, 7);
  graph.SetValue(200, 9);  // outside: ignored
  EXPECT_EQ(graph.ValueAt(10.7), 7);
  EXPECT_EQ(graph.ValueAt(10.1), 0);
  EXPECT_EQ(graph.ValueAt(11.3), 0);
  EXPECT_DOUBLE_EQ(graph.XAtIndex(100), 10.7);
  graph.Reset(10.45, 10.95, 0.0025, 0, 255);
  EXPECT_EQ(graph.Count, 200);
  EXPECT_EQ(graph.ValueAt(10.7), 0);
}

TEST(TestGraph, SmoothTakesTheEdgeValuesBeyondTheEnds) {
  TestGraph graph(0, 5, 1, 0, 255);
  const double values[5] = {10, 0, 0, 0, 20};
  for (int i = 0; i < 5; ++i) graph.SetValue(i, values[i]);
  graph.Smooth(1);
  EXPECT_DOUBLE_EQ(graph.Values[0], 20.0 / 3);
  EXPECT_DOUBLE_EQ(graph.Values[1], 10.0 / 3);
  EXPECT_DOUBLE_EQ(graph.Values[4], 40.0 / 3);
  graph.Smooth(0);
  EXPECT_DOUBLE_EQ(graph.Values[0], 20.0 / 3);
}

struct PeakCase {
  const char* name;
  std::vector<double> values;
  int peak;
};

TEST(TestGraph, FindPeakTakesThePlateauMiddleOfTheHigherHalf) {
  const PeakCase cases[] = {
      {"upper half higher", {0, 0, 0, 0, 0, 1, 3, 8, 8, 2}, 8},
      {"lower half higher", {0, 4, 9, 9, 9, 1, 0, 0, 0, 0}, 1},
      // Equal at the middle in both halves: the lower half's answer.
      {"tie at the middle", {0, 0, 0, 0, 0, 9, 0, 0, 0, 0}, 4},
  };
  for (const PeakCase& c : cases) {
    TestGraph graph(0, 10, 1, 0, 255);
    for (int i = 0; i < 10; ++i) graph.SetValue(i, c.values[static_cast<std::size_t>(i)]);
    EXPECT_EQ(graph.FindPeak(), c.peak) << c.name;
  }
}

TEST(TestGraph, WidthAtLevelScansInFromBothEnds) {
  TestGraph graph(10.2, 11.2, 0.005, 0, 255);
  for (int i = 80; i <= 120; ++i) graph.SetValue(i, 200);
  EXPECT_NEAR(graph.WidthAtLevel(50), 0.2, 1e-9);
  // A curve that never reaches the level: a small negative width.
  EXPECT_NEAR(graph.WidthAtLevel(13), -0.005, 1e-9);
}

}  // namespace
}  // namespace servicetest
