// The spectrum view's mouse, wheel and up/down frame against the simulator.
#include <functional>
#include <vector>

#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "tests/sim/sim_library.h"
#include "tests/spectrum_view/analyzer_fixture.h"

namespace spectrumtest {
namespace {

using AnalyzerMouseTest = AnalyzerViewTest;

// Two bins at twenty bins per MHz is 0.1 MHz.
constexpr double kWideTolerance = 0.1;     // two bins
// Three narrow points at 100 per MHz is 0.03 MHz.
constexpr double kNarrowTolerance = 0.03;  // three points

// A right click centres on the strongest level found, wherever the click lands, and shows the
// kCentred symbol.
TEST_F(AnalyzerMouseTest, ARightClickCentresTheOverviewOnTheCarrier) {
  LoadScene(Carrier(320));
  SetTuning(300, 100);
  view_->Enter();
  ASSERT_TRUE(WaitForWidePeak(320 * kBinsPerMHz));
  // The click is at (500, 300), away from the carrier's position on screen.
  view_->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300);
  EXPECT_NEAR(controls_.Center(), 320, kWideTolerance);
  EXPECT_TRUE(SymbolShown(*view_->OverviewDisplay, TUAnalyzerFrame::kCentred));
}

TEST_F(AnalyzerMouseTest, ARightClickCentresTheNarrowWindowOnTheCarrier) {
  LoadScene(Carrier(301.5));
  SetTuning(300, 10);
  view_->Enter();
  ASSERT_TRUE(WaitForNarrowPeak(NarrowPoint(300, 301.5)));
  view_->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300);
  EXPECT_NEAR(controls_.Center(), 301.5, kNarrowTolerance);
  EXPECT_TRUE(SymbolShown(*view_->SpectrumDisplay, TUAnalyzerFrame::kCentred));
}

// With no carrier in a swept window, a right click keeps centre 3000 and shows no kCentred symbol,
// in both the wide and the narrow mode.
TEST_F(AnalyzerMouseTest, ARightClickOnAFlatSpectrumChangesNothing) {
  const double spans[] = {100, 10};
  for (double span : spans) {
    SCOPED_TRACE(span);
    SetTuning(3000, span);
    view_->Enter();
    // Waits until every shown point is swept, so the click sees real levels and not a half-filled
    // buffer.
    ASSERT_TRUE(WaitForSweptWindow());
    StdDisplay& display = span > 10 ? *view_->OverviewDisplay : *view_->SpectrumDisplay;
    view_->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300);
    EXPECT_DOUBLE_EQ(controls_.Center(), 3000);
    EXPECT_FALSE(SymbolShown(display, TUAnalyzerFrame::kCentred));
    view_->Leave();
  }
}

// The drag starts at 600. A leftward travel of 984 units, one display width, moves the centre up
// by one span of 1000 MHz, and 492 moves it by half a span. Near the ends the window keeps its
// span and stops: 14000 + 1000 would put the stop at 15500, so the centre becomes 14500, and 1000
// - 1000 would put the start at -500, so the centre becomes 500.
TEST_F(AnalyzerMouseTest, AWideDragOfOneDisplayWidthMovesTheCentreByOneSpan) {
  const struct {
    double centre;
    int travel;  // mouse travel to the left, virtual units
    double expected;
  } cases[] = {{5000, 984, 6000}, {5000, -984, 4000}, {5000, 492, 5500},
               // past the ends: the window stops at 15000 and at 0 MHz
               {14000, 984, 14500}, {1000, -984, 500}};
  view_->Enter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.centre);
    controls_.SetCenter(c.centre);
    controls_.SetSpan(1000);
    view_->OnRenderWinMouseDown(kLeft, kLeftHeld, 600, 300);
    view_->OnRenderWinMouseMove(kLeftHeld, 600 - c.travel, 300);
    view_->OnRenderWinMouseUp(kLeft, 0, 600 - c.travel, 300);
    EXPECT_DOUBLE_EQ(controls_.Center(), c.expected);
    EXPECT_GE(controls_.Start(), 0);
    EXPECT_LE(controls_.Stop(), 15000);
    EXPECT_GE(view_->OverviewDisplay->FirstIndex, 0);
    EXPECT_LE(view_->OverviewDisplay->LastIndex, 15000 * kBinsPerMHz);
  }
}

// A move whose button state is 0 is no drag, so the default centre 500 stays.
TEST_F(AnalyzerMouseTest, AMoveWithoutTheLeftButtonHeldDragsNothing) {
  view_->Enter();
  view_->OnRenderWinMouseDown(kLeft, kLeftHeld, 600, 300);
  view_->OnRenderWinMouseMove(0, 100, 300);
  EXPECT_DOUBLE_EQ(controls_.Center(), 500);
}

// During a narrow drag the display shows DragBuffer and the frame does not move. A 100-unit move
// left shifts the shown indices to 1100..2100 and DragCenterHz to 301 MHz. Release moves the frame
// to 301 and returns to NarrowBuffer 0..1000.
TEST_F(AnalyzerMouseTest, ANarrowDragMovesTheWindowAndTheReleaseRetunes) {
  SetTuning(300, 10);
  view_->Enter();
  view_->OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
  EXPECT_EQ(view_->SpectrumDisplay->Buffer, view_->DragBuffer.get());
  view_->OnRenderWinMouseMove(kLeftHeld, 400, 300);  // a tenth of the window to the left
  EXPECT_EQ(view_->SpectrumDisplay->FirstIndex, 1100);
  EXPECT_EQ(view_->SpectrumDisplay->LastIndex, 2100);
  EXPECT_DOUBLE_EQ(view_->DragCenterHz, 301e6);
  EXPECT_DOUBLE_EQ(controls_.Center(), 300);  // the frame follows on release
  view_->OnRenderWinMouseUp(kLeft, 0, 400, 300);
  EXPECT_DOUBLE_EQ(controls_.Center(), 301);
  EXPECT_EQ(view_->SpectrumDisplay->Buffer, view_->NarrowBuffer.get());
  EXPECT_EQ(view_->SpectrumDisplay->FirstIndex, 0);
  EXPECT_EQ(view_->SpectrumDisplay->LastIndex, 1000);
  EXPECT_TRUE(DeviceOk.load());
}

// A right press during a drag centres on the carrier using the narrow levels and puts NarrowBuffer
// back. The later left release must not apply the drag over the new centre.
TEST_F(AnalyzerMouseTest, ARightPressDuringANarrowDragCentresOnTheNarrowLevels) {
  LoadScene(Carrier(301));
  SetTuning(300, 10);
  view_->Enter();
  ASSERT_TRUE(WaitForNarrowPeak(NarrowPoint(300, 301)));
  view_->OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
  view_->OnRenderWinMouseMove(kLeftHeld, 300, 300);
  view_->OnRenderWinMouseDown(kRight, kLeftHeld | kRightHeld, 300, 300);
  EXPECT_NEAR(controls_.Center(), 301, kNarrowTolerance);
  EXPECT_TRUE(SymbolShown(*view_->SpectrumDisplay, TUAnalyzerFrame::kCentred));
  EXPECT_EQ(view_->SpectrumDisplay->Buffer, view_->NarrowBuffer.get());
  const double centred = controls_.Center();
  view_->OnRenderWinMouseUp(kLeft, 0, 300, 300);
  EXPECT_DOUBLE_EQ(controls_.Center(), centred);
}

// The wheel halves the span to 5, which shows points 250..750, and ends the drag. The release then
// leaves the centre at 700.
TEST_F(AnalyzerMouseTest, AWheelStepDuringANarrowDragEndsTheDragUnapplied) {
  SetTuning(700, 10);
  view_->Enter();
  view_->OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
  view_->OnRenderWinMouseMove(kLeftHeld, 400, 300);
  view_->OnWheel(-120);
  EXPECT_DOUBLE_EQ(controls_.Span(), 5);
  EXPECT_EQ(view_->SpectrumDisplay->Buffer, view_->NarrowBuffer.get());
  EXPECT_EQ(view_->SpectrumDisplay->FirstIndex, 250);
  EXPECT_EQ(view_->SpectrumDisplay->LastIndex, 750);
  view_->OnRenderWinMouseUp(kLeft, 0, 400, 300);
  EXPECT_DOUBLE_EQ(controls_.Center(), 700);
  EXPECT_EQ(view_->SpectrumDisplay->FirstIndex, 250);
}

// A release without a press neither moves the centre nor swaps the buffer.
TEST_F(AnalyzerMouseTest, AReleaseWithoutAPressDoesNothing) {
  SetTuning(300, 10);
  view_->Enter();
  view_->OnRenderWinMouseUp(kLeft, 0, 400, 300);
  EXPECT_DOUBLE_EQ(controls_.Center(), 300);
  EXPECT_EQ(view_->SpectrumDisplay->Buffer, view_->NarrowBuffer.get());
}

// Without Enter, the wheel and the right click change nothing and start no worker.
TEST_F(AnalyzerMouseTest, ALeftViewIgnoresTheMouseAndTheWheel) {
  view_->OnWheel(120);
  view_->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300);
  EXPECT_DOUBLE_EQ(controls_.Span(), 1000);
  EXPECT_FALSE(view_->WideRunning());
}

// With no carrier in reach, up/down moves the centre by half a span: ±50 at span 100 and ±5 at
// span 10. It shows kMovedUp or kMovedDown.
TEST_F(AnalyzerMouseTest, UpAndDownWithoutACarrierStepHalfASpan) {
  const struct {
    double span;
    int up;
    double expected;
    int symbol;
  } cases[] = {{100, 1, 3050, TUAnalyzerFrame::kMovedUp},
               {100, 0, 2950, TUAnalyzerFrame::kMovedDown},
               {10, 1, 3005, TUAnalyzerFrame::kMovedUp},
               {10, 0, 2995, TUAnalyzerFrame::kMovedDown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    SetTuning(3000, c.span);
    view_->Enter();
    ASSERT_TRUE(WaitForSweptWindow());
    PressUpDown(c.up);
    EXPECT_DOUBLE_EQ(controls_.Center(), c.expected);
    const StdDisplay& display = c.span > 10 ? *view_->OverviewDisplay : *view_->SpectrumDisplay;
    EXPECT_TRUE(SymbolShown(display, c.symbol));
    view_->Leave();
  }
}

// The two ways to a peak: a right click, and the up/down frame's step to the
// next peak in a direction.
class PeakJumpTest : public AnalyzerViewTest {
 protected:
  // One way to jump: a label for SCOPED_TRACE, the action, and the symbol it must show.
  struct Jump {
    const char* action;
    std::function<void()> jump;
    int symbol;
  };
  // up selects the up/down frame's direction: 1 searches above the centre and 0 searches below.
  std::vector<Jump> Jumps(int up) {
    return {{"right click", [this] { view_->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300); },
             TUAnalyzerFrame::kCentred},
            {up ? "peak above" : "peak below", [this, up] { PressUpDown(up); },
             up ? TUAnalyzerFrame::kPeakAbove : TUAnalyzerFrame::kPeakBelow}};
  }
};

// The default scene's room bug lies 66 MHz below the start window's centre,
// less than half a span from 0.
TEST_F(PeakJumpTest, AtTheStartWindowTheBugBecomesTheCentreAndTheSpanNarrows) {
  // Centring a 1000 MHz span on 433.92 would put the start at -66.08. Instead the start stays 0
  // and the span becomes about 867.84, so the stop is near 867.84 MHz and LastIndex is near 17356.
  constexpr double kBugMHz = 433.92;
  simtest::Library().Reset();  // the default scene
  // Instant timing lets the default scene's sweep finish fast enough for the peak wait.
  simtest::Library().SetInstant(1);
  for (const Jump& c : Jumps(0)) {
    SCOPED_TRACE(c.action);
    SetTuning(500, 1000);
    view_->Enter();
    // Forty bins allows 2 MHz, matching the centre tolerance checked below.
    ASSERT_TRUE(WaitForWidePeak(static_cast<int>(kBugMHz * kBinsPerMHz), 40));
    c.jump();
    EXPECT_NEAR(controls_.Center(), kBugMHz, 2.0);
    EXPECT_DOUBLE_EQ(controls_.Start(), 0);
    EXPECT_DOUBLE_EQ(controls_.Span(), 2 * controls_.Center());
    EXPECT_TRUE(view_->WideRunning());
    EXPECT_EQ(view_->OverviewDisplay->LastIndex, static_cast<int>(controls_.Stop() * 1e6 * 0.00002));
    EXPECT_TRUE(SymbolShown(*view_->OverviewDisplay, c.symbol));
    view_->Leave();
  }
}

// At centre 14999.5 MHz and span 1 MHz the window lies at the range's top: a
// peak above the centre cannot become it.
TEST_F(PeakJumpTest, JumpThatLeavesTheCentreWhereItIsShowsNoSymbol) {
  // The carrier at 14999.8 lies inside the window 14999..15000. Centring on it would put the stop
  // at 15000.3, so the centre stays at 14999.5, the span stays 1 and no symbol appears.
  LoadScene(Carrier(14999.8));
  for (const Jump& c : Jumps(1)) {
    SCOPED_TRACE(c.action);
    SetTuning(14999.5, 1);
    view_->Enter();
    ASSERT_TRUE(view_->NarrowRunning());
    ASSERT_TRUE(WaitForNarrowPeak(NarrowPoint(14999.5, 14999.8)));
    c.jump();
    EXPECT_DOUBLE_EQ(controls_.Center(), 14999.5);
    EXPECT_DOUBLE_EQ(controls_.Span(), 1);
    EXPECT_FALSE(SymbolShown(*view_->SpectrumDisplay, c.symbol));
    view_->Leave();
  }
}

}  // namespace
}  // namespace spectrumtest
