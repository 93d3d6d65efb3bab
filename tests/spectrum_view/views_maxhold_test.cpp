// The max-hold view: the held maximum outlives a transmitter, Clear
// empties the running mode's buffer, a narrow peak jump moves the trace with
// the centre.
#include <mutex>
#include <string>

#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "tests/spectrum_view/view_world_test.h"

namespace spectrumtest {
namespace {

// A carrier at 301 MHz that comes and goes: on for half of every second of
// scene time.
const char* const kComingAndGoing =
    "[transmitter short]\nfrequency = 301 MHz\nlevel = 30 dB\nstop = 0.5 s\nrepeat = 1 s\n";

constexpr float kAboveFloor = 40.0f;

class MaxHoldViewTest : public OneViewTest<TUMaxHoldFrame> {
 protected:
  // Row 0 (the last sweep) or row 1 (the maximum) stands out at point k.
  static bool Held(const DigitalBuffer& rows, int k) { return rows.Get(1, k) > rows.Get(1, k + 200) + kAboveFloor; }
  static bool Current(const DigitalBuffer& rows, int k) {
    return rows.Get(0, k) > rows.Get(0, k + 200) + kAboveFloor;
  }
};

TEST_F(MaxHoldViewTest, KeepsATransmitterAfterItSwitchedOffInBothModes) {
  LoadScene(kComingAndGoing);
  const struct {
    double span;
    int point;
  } cases[] = {{10, NarrowPoint(300, 301)}, {100, 301 * kBinsPerMHz}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    SetTuning(300, c.span);
    view->Enter();
    const bool narrow = c.span <= 10;
    EXPECT_EQ((narrow ? view->SpectrumDisplay : view->OverviewDisplay)->Style, 10);
    const DigitalBuffer& rows = narrow ? *view->NarrowBuffer : *view->OverviewBuffer;
    ASSERT_TRUE(WaitUntil([&] { return Current(rows, c.point); }));
    EXPECT_TRUE(WaitUntil([&] { return !Current(rows, c.point) && Held(rows, c.point); }));
    view->Leave();
  }
}

// The mode that holds first, then the one cleared.
struct ClearCase {
  double first, second;  // spans
};

void PrintTo(const ClearCase& value, std::ostream* out) { *out << value.first << " then " << value.second << " MHz"; }

class MaxHoldClearTest : public MaxHoldViewTest, public testing::WithParamInterface<ClearCase> {};

TEST_P(MaxHoldClearTest, ClearEmptiesOnlyTheRunningModesBuffer) {
  const ClearCase c = GetParam();
  LoadScene(Carrier(301));
  SetTuning(300, c.first);
  view->Enter();
  const auto rowsOf = [&](double span) -> const DigitalBuffer& {
    return span <= 10 ? *view->NarrowBuffer : *view->OverviewBuffer;
  };
  const auto pointOf = [](double span) { return span <= 10 ? NarrowPoint(300, 301) : 301 * kBinsPerMHz; };
  ASSERT_TRUE(WaitUntil([&] { return Held(rowsOf(c.first), pointOf(c.first)); }));
  controls_.SetSpan(c.second);
  const DigitalBuffer& cleared = rowsOf(c.second);
  const int point = pointOf(c.second);
  ASSERT_TRUE(WaitUntil([&] { return Held(cleared, point); }));
  view->OnClearButMouseDown();
  {
    // The worker writes nothing while the lock is held here.
    std::lock_guard lock(*DeviceLock);
    view->OnClearButMouseUp();
    EXPECT_EQ(cleared.Get(0, point), 0.0f);
    EXPECT_EQ(cleared.Get(1, point), 0.0f);
    EXPECT_TRUE(Held(rowsOf(c.first), pointOf(c.first)));
  }
  // The maximum builds again from the following sweeps.
  EXPECT_TRUE(WaitUntil([&] { return Held(cleared, point); }));
}

INSTANTIATE_TEST_SUITE_P(BothModes, MaxHoldClearTest, testing::Values(ClearCase{100, 10}, ClearCase{10, 100}));

TEST_F(MaxHoldViewTest, ANarrowPeakJumpMovesTheHeldTraceSoThatThePeakLandsOnPoint499) {
  LoadScene(Carrier(301));
  SetTuning(300, 10);
  view->Enter();
  const DigitalBuffer& rows = *view->NarrowBuffer;
  const int point = NarrowPoint(300, 301);
  ASSERT_TRUE(WaitUntil([&] { return Held(rows, point); }));
  // The worker writes nothing while the lock is held here: only the moved
  // trace can show the peak at its new place.
  std::lock_guard lock(*DeviceLock);
  view->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300);
  EXPECT_NEAR(controls_.Center(), 301, 0.02);
  EXPECT_TRUE(Held(rows, TUMaxHoldFrame::kPeakPoint));
  EXPECT_FALSE(Held(rows, point));
  EXPECT_EQ(rows.Get(1, 999), 0.0f);  // moved in from outside
}

// At the range's top the window cannot follow the peak all the way: the held
// trace moves only as far as the centre did, so it keeps the peak where the
// sweeps of the new window show it (and stays put when the centre stays).
TEST_F(MaxHoldViewTest, ANarrowPeakJumpAtTheRangesTopMovesTheHeldTraceAsFarAsTheCentre) {
  constexpr double kCarrierMHz = 14999.8;
  LoadScene(Carrier(kCarrierMHz));
  const struct {
    double centre;
    double reached;
  } cases[] = {{14999.5, 14999.5}, {14999.0, 14999.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.centre);
    SetTuning(c.centre, 1);
    view->Enter();
    view->OnClearButMouseUp();  // nothing held from the case before
    const DigitalBuffer& rows = *view->NarrowBuffer;
    const int before = NarrowPoint(c.centre, kCarrierMHz);
    const int after = NarrowPoint(c.reached, kCarrierMHz);
    {
      ASSERT_TRUE(WaitUntil([&] { return Held(rows, before); }));
      std::lock_guard lock(*DeviceLock);
      view->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300);
      EXPECT_DOUBLE_EQ(controls_.Center(), c.reached);
      // Within a point: the held peak lands one point below the centre.
      EXPECT_TRUE(Held(rows, after - 1) || Held(rows, after) || Held(rows, after + 1));
      if (after != before) {
        EXPECT_FALSE(Held(rows, before));
      }
    }
    view->Leave();
  }
}

}  // namespace
}  // namespace spectrumtest
