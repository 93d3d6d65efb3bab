// The spectrum view's life cycle and its two modes against the simulator.
#include <QTimer>

#include <cmath>

#include <chrono>
#include "platform/core/thread.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "tests/spectrum_view/analyzer_fixture.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {
namespace {

using AnalyzerModesTest = AnalyzerViewTest;

// The default window is centre 500 and span 1000 MHz, which is wide. The overview is shown, the
// spectrum display is hidden, and both are registered in that order.
TEST_F(AnalyzerModesTest, EnterShowsTheCarrierInWideModeByDefault) {
  LoadScene(Carrier(300));
  view_->Enter();
  ASSERT_TRUE(view_->IsEntered());
  EXPECT_TRUE(FramesBorrowed());
  EXPECT_TRUE(view_->WideRunning());
  EXPECT_FALSE(view_->NarrowRunning());
  EXPECT_DOUBLE_EQ(controls_.Center(), 500);
  EXPECT_DOUBLE_EQ(controls_.Span(), 1000);
  EXPECT_TRUE(view_->OverviewDisplay->Visible);
  EXPECT_FALSE(view_->SpectrumDisplay->Visible);
  ASSERT_EQ(Displays->Count(), 2);
  EXPECT_EQ(Displays->Get(0), view_->OverviewDisplay.get());
  EXPECT_EQ(Displays->Get(1), view_->SpectrumDisplay.get());
  EXPECT_EQ(view_->OverviewDisplay->FirstIndex, 0);
  // Bins 0..20000 cover 0..1000 MHz, twenty bins per MHz, as the jump test's Hz x 0.00002 also
  // shows.
  EXPECT_EQ(view_->OverviewDisplay->LastIndex, 20000);
  // Entering asks the host for exactly one resize.
  EXPECT_EQ(resizeRequests_, 1);
  const AxisTexts texts = view_->OverviewDisplay->Texts();
  EXPECT_EQ(texts.Title.substr(0, 18), "Overview    Span: ");
  EXPECT_TRUE(WaitForWidePeak(300 * kBinsPerMHz));
}

// The view goes narrow only after SetSpan(10). The narrow display then shows all 1000 points.
TEST_F(AnalyzerModesTest, ZoomingToTenMegahertzShowsTheCarrierInNarrowMode) {
  LoadScene(Carrier(701));
  view_->Enter();
  controls_.SetCenter(700);
  controls_.SetSpan(10);
  EXPECT_TRUE(view_->NarrowRunning());
  EXPECT_FALSE(view_->WideRunning());
  EXPECT_TRUE(view_->SpectrumDisplay->Visible);
  EXPECT_FALSE(view_->OverviewDisplay->Visible);
  EXPECT_EQ(view_->SpectrumDisplay->FirstIndex, 0);
  EXPECT_EQ(view_->SpectrumDisplay->LastIndex, 1000);
  EXPECT_TRUE(WaitForNarrowPeak(NarrowPoint(700, 701)));
}

// Spans up to 10 MHz run narrow and 10.001 runs wide. A narrow span shows the middle 100 points
// per MHz: span 1 gives 500 ± 50 = 450..550, and span 5 gives 250..750.
TEST_F(AnalyzerModesTest, TheModeFollowsTheTuningSpanOnEnter) {
  const struct {
    double span;
    bool narrow;
    int first, last;
  } cases[] = {{10, true, 0, 1000}, {10.001, false, 0, 0}, {1, true, 450, 550}, {5, true, 250, 750}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    SetTuning(300, c.span);
    view_->Enter();
    EXPECT_EQ(view_->NarrowRunning(), c.narrow);
    EXPECT_EQ(view_->WideRunning(), !c.narrow);
    if (c.narrow) {
      EXPECT_EQ(view_->SpectrumDisplay->FirstIndex, c.first);
      EXPECT_EQ(view_->SpectrumDisplay->LastIndex, c.last);
    }
    view_->Leave();
  }
}

// One wheel step of +120 doubles the span (10 to 20) and -120 halves it. Crossing 10 MHz switches
// mode, and the test pins symbol 1 on the overview and symbol 0 on the spectrum display.
TEST_F(AnalyzerModesTest, TheWheelAcrossTenMegahertzSwitchesModesWithTheirSymbols) {
  SetTuning(300, 10);
  view_->Enter();
  ASSERT_TRUE(view_->NarrowRunning());
  view_->OnWheel(120);
  EXPECT_DOUBLE_EQ(controls_.Span(), 20);
  EXPECT_TRUE(view_->WideRunning());
  EXPECT_FALSE(view_->NarrowRunning());
  EXPECT_TRUE(view_->OverviewDisplay->Visible);
  EXPECT_TRUE(SymbolShown(*view_->OverviewDisplay, 1));
  view_->OnWheel(-120);
  EXPECT_DOUBLE_EQ(controls_.Span(), 10);
  EXPECT_TRUE(view_->NarrowRunning());
  EXPECT_FALSE(view_->WideRunning());
  EXPECT_TRUE(view_->SpectrumDisplay->Visible);
  EXPECT_TRUE(SymbolShown(*view_->SpectrumDisplay, 0));
}

// Leave must finish within 15 s, free the frames, zero the volume, clear the display list and
// write the window back to Tuning in Hz.
TEST_F(AnalyzerModesTest, LeaveWritesTheWindowBackAndEnteringAgainResumesThere) {
  view_->Enter();
  controls_.SetCenter(1234);
  controls_.SetSpan(200);
  const auto started = std::chrono::steady_clock::now();
  view_->Leave();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  EXPECT_FALSE(view_->IsEntered());
  EXPECT_FALSE(view_->WideRunning());
  EXPECT_FALSE(FramesBorrowed());
  EXPECT_EQ(controls_.Volume(), 0);
  EXPECT_EQ(Displays->Count(), 0);
  EXPECT_DOUBLE_EQ(Tuning->CenterFrequency, 1234e6);
  EXPECT_DOUBLE_EQ(Tuning->Span, 200e6);
  EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 15000));
  EXPECT_TRUE(DeviceOk.load());

  controls_.SetCenter(500);  // another view moved the shared frame
  controls_.SetSpan(1000);
  view_->Enter();
  // Entering again restores the saved window, not the frame's current values.
  EXPECT_DOUBLE_EQ(controls_.Center(), 1234);
  EXPECT_DOUBLE_EQ(controls_.Span(), 200);
  // The window 1134..1334 MHz maps to overview bins at twenty per MHz.
  EXPECT_EQ(view_->OverviewDisplay->FirstIndex, 1134 * kBinsPerMHz);
  EXPECT_EQ(view_->OverviewDisplay->LastIndex, 1334 * kBinsPerMHz);
}

// A 2 MHz span is narrow. Leaving it stops the worker, writes the span back and keeps DeviceOk
// set.
TEST_F(AnalyzerModesTest, LeavingANarrowViewStopsItsWorker) {
  SetTuning(300, 2);
  view_->Enter();
  ASSERT_TRUE(view_->NarrowRunning());
  view_->Leave();
  EXPECT_FALSE(view_->NarrowRunning());
  EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 15000));
  EXPECT_DOUBLE_EQ(Tuning->Span, 2e6);
  EXPECT_TRUE(DeviceOk.load());
}

// The posted Leave runs inside Enter while the volume ramp pumps messages. Enter must then give up
// without starting any thread.
TEST_F(AnalyzerModesTest, AViewLeftWhileEnterLetsMessagesRunStartsNoWorker) {
  SetTuning(300, 10);
  TurnVolumeUp();  // a long ramp that lets messages run
  // singleShot(0) delays Leave until the next message pass, which happens during Enter.
  QTimer::singleShot(0, &host_, [this] { view_->Leave(); });
  view_->Enter();
  EXPECT_FALSE(view_->IsEntered());
  EXPECT_FALSE(view_->NarrowRunning());
  EXPECT_FALSE(view_->WideRunning());
  EXPECT_EQ(platform::Thread::LiveCount(), 0);
  EXPECT_TRUE(DeviceOk.load());
}

// Span 10 with +120 switches narrow to wide, and span 20 with -120 switches wide to narrow. In
// each case a Leave posted during the switch must prevent the new worker.
TEST_F(AnalyzerModesTest, AModeSwitchCutShortByLeaveDuringItsVolumeRampStartsNoWorker) {
  const struct {
    double span;
    int wheel;  // the switch ramps the volume up (to narrow) or down (to wide)
  } cases[] = {{10, 120}, {20, -120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    SetTuning(300, c.span);
    view_->Enter();
    TurnVolumeUp();
    QTimer::singleShot(0, &host_, [this] { view_->Leave(); });
    view_->OnWheel(c.wheel);
    EXPECT_FALSE(view_->IsEntered());
    EXPECT_FALSE(view_->WideRunning());
    EXPECT_FALSE(view_->NarrowRunning());
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 15000));
  }
}

// Out-of-range windows are clamped to 0..15000 MHz before the overview indices are set.
TEST_F(AnalyzerModesTest, WideFrequenciesReachTheWorkerWithinTheInstrumentsRange) {
  view_->Enter();
  // The stop of 600 MHz gives bin 12000, and the start is clamped to bin 0.
  ReportUnlimitedWindow(100, 1000);  // start -400 MHz
  EXPECT_EQ(view_->OverviewDisplay->FirstIndex, 0);
  EXPECT_EQ(view_->OverviewDisplay->LastIndex, 600 * kBinsPerMHz);
  ReportUnlimitedWindow(14800, 1000);  // stop 15300 MHz
  // The stop is clamped from 15300 to 15000 MHz, which is bin 300000.
  EXPECT_EQ(view_->OverviewDisplay->LastIndex, 15000 * kBinsPerMHz);
}

// A second Enter neither reloads the saved centre nor registers the displays again.
TEST_F(AnalyzerModesTest, AVisibleViewIgnoresASecondEnter) {
  view_->Enter();
  controls_.SetCenter(777);
  view_->Enter();
  EXPECT_DOUBLE_EQ(controls_.Center(), 777);
  EXPECT_EQ(Displays->Count(), 2);
}

}  // namespace
}  // namespace spectrumtest
