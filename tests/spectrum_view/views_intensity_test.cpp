// The intensity view: the waterfall of sweeps and its speed and filter.
#include <algorithm>

#include "src/display/display_std.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "tests/sim/sim_library.h"
#include "tests/support/held_elsewhere.h"
#include "tests/spectrum_view/view_world_test.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {
namespace {

class IntensityViewTest : public OneViewTest<TUIntensityFrame> {
 protected:
  bool WaterfallHasRows() const {
    const WaterfallBuffer& water = *view->Waterfall;
    const float* newest = water.GetBufferForDisplay(static_cast<int>(water.RowCount) - 1);
    return std::any_of(newest, newest + water.ColCount, [](float level) { return level > 0; });
  }
  // A Speed (1) or Filter (2) click on the lent settings frame.
  void Click(int panel) {
    intensitySettings_.OnPanelMouseDown(panel);
    intensitySettings_.OnPanelMouseUp(panel);
  }
};

TEST_F(IntensityViewTest, SpeedClicksRestartTheWorkerOnANewEmptyWaterfall) {
  LoadScene(Carrier(301));
  SetTuning(300, 10);
  view->Enter();
  ASSERT_TRUE(view->NarrowRunning());
  EXPECT_EQ(view->Waterfall->RowCount, 100u);
  const int expectedRows[] = {200, 50, 100};  // slow, fast, normal again
  for (const int rows : expectedRows) {
    SCOPED_TRACE(rows);
    ASSERT_TRUE(WaitUntil([&] { return WaterfallHasRows(); }));
    const std::shared_ptr<Sweep10MhzThread> before = view->NarrowThread;
    const std::shared_ptr<WaterfallBuffer> full = view->Waterfall;
    Click(1);
    ASSERT_TRUE(view->NarrowRunning());
    EXPECT_NE(view->NarrowThread, before);
    EXPECT_TRUE(before->Finished() || testsupport::PumpUntil([&] { return before->Finished(); }));
    EXPECT_NE(view->Waterfall, full);
    EXPECT_EQ(view->Waterfall->RowCount, static_cast<std::uint32_t>(rows));
    EXPECT_EQ(view->IntensityDisplay->WaterBuffer, view->Waterfall.get());
    EXPECT_EQ(view->IntensityDisplay->WaterFirst, view->SpectrumDisplay->FirstIndex);
    EXPECT_EQ(view->IntensityDisplay->WaterLast, view->SpectrumDisplay->LastIndex);
  }
  EXPECT_TRUE(WaitUntil([&] { return WaterfallHasRows(); }));
  EXPECT_TRUE(DeviceOk.load());
}

TEST_F(IntensityViewTest, FilterClicksSelectTheIfFilterOfEachMode) {
  const struct {
    double span;
    int filter;  // after the click
    int code;    // the sweep path's IF filter then
  } cases[] = {{10, 2, 4}, {10, 0, 1}, {10, 1, 3}, {500, 2, 2}, {500, 0, 0}, {500, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.span << " MHz, filter " << c.filter);
    SetTuning(300, c.span);
    view->Enter();
    // Entering sets normal; the clicks step on from there.
    while (intensitySettings_.Filter != c.filter) Click(2);
    EXPECT_TRUE(WaitUntil([&] { return simtest::Library().State().filter_code[0] == c.code; }));
    view->Leave();
  }
}

TEST_F(IntensityViewTest, EnteringSetsTheMinMaxSettingAndNormalSettings) {
  MinMaxSetting.store(8);
  view->Enter();
  Click(1);
  Click(2);
  view->Leave();
  view->Enter();
  EXPECT_EQ(MinMaxSetting.load(), TUIntensityFrame::kMinMaxSetting);
  EXPECT_EQ(intensitySettings_.Speed, TIntensitySettingsFrame::kNormalSpeed);
  EXPECT_EQ(intensitySettings_.Filter, TIntensitySettingsFrame::kNormalFilter);
  EXPECT_EQ(intensitySettings_.parentWidget(), view);
  // The waterfall keeps the rows of the last change until the next one.
  EXPECT_EQ(view->Waterfall->RowCount, 200u);
}

TEST_F(IntensityViewTest, TheWideModeWaterfallShowsAllItsColumns) {
  SetTuning(300, 2);
  view->Enter();
  EXPECT_EQ(view->IntensityDisplay->WaterFirst, 400);
  EXPECT_EQ(view->IntensityDisplay->WaterLast, 600);
  view->OnWheel(120);
  view->OnWheel(120);
  view->OnWheel(120);
  ASSERT_TRUE(view->WideRunning());
  EXPECT_EQ(view->IntensityDisplay->WaterFirst, 0);
  EXPECT_EQ(view->IntensityDisplay->WaterLast, 0);
}

// A window change while a worker holds DeviceLock through its sweep returns
// at once; the running worker empties the waterfall before its next row.
TEST_F(IntensityViewTest, AWindowChangeWaitsForNoSweepAndTheWorkerEmptiesTheWaterfall) {
  LoadScene(Carrier(301));
  for (const double span : {10.0, 400.0}) {
    SCOPED_TRACE(span);
    SetTuning(300, span);
    view->Enter();
    ASSERT_TRUE(WaitUntil([&] { return WaterfallHasRows(); }));
    bool requested = false;
    EXPECT_TRUE(testsupport::ReturnsWhileHeldElsewhere(*DeviceLock, [&] {
      controls_.SetCenter(302);
      requested = view->Waterfall->ClearRequested();
    }));
    EXPECT_TRUE(requested);
    EXPECT_TRUE(WaitUntil([&] { return !view->Waterfall->ClearRequested(); }));
    view->Leave();
  }
}

}  // namespace
}  // namespace spectrumtest
