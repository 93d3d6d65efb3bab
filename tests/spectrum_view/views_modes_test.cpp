// The audio, intensity, digital, difference and max-hold views follow the
// spectrum view's two-mode design against the simulator.
#include <QTimer>

#include "platform/core/thread.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "tests/sim/sim_library.h"
#include "tests/spectrum_view/view_world_test.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {
namespace {

// Each test below runs once for each of the five view types in TheFiveViews, and this->view is the
// view of that type.
template <class View>
using ViewModesTest = OneViewTest<View>;

using TheFiveViews = testing::Types<TUAudioFrame, TUIntensityFrame, TUDigitalFrame, TUDiffFrame, TUMaxHoldFrame>;
TYPED_TEST_SUITE(ViewModesTest, TheFiveViews);

// Spans above 10 MHz run the wide mode on the overview display, and spans up to 10 MHz run the
// narrow mode on the spectrum display. Centre 500 with span 1000 covers 0..1000 MHz, so the
// overview runs from bin 0 to 1000 * kBinsPerMHz.
TYPED_TEST(ViewModesTest, ShowsTheCarrierInBothModesAndCrossesTenMegahertzWithItsSymbols) {
  AnalyzerView& view = *this->view;
  this->LoadScene(Carrier(301));
  this->SetTuning(500, 1000);
  view.Enter();
  ASSERT_TRUE(view.IsEntered());
  EXPECT_TRUE(this->FramesBorrowedBy(&view));
  ASSERT_TRUE(view.WideRunning());
  EXPECT_TRUE(view.OverviewDisplay->Visible);
  EXPECT_FALSE(view.SpectrumDisplay->Visible);
  const std::vector<StdDisplay*> displays = view.AllDisplays();
  // The display list must hold the view's displays in the order AllDisplays gives them, and
  // nothing else.
  ASSERT_EQ(Displays->Count(), static_cast<int>(displays.size()));
  for (int i = 0; i < Displays->Count(); ++i) EXPECT_EQ(Displays->Get(i), displays[i]);
  EXPECT_EQ(view.OverviewDisplay->FirstIndex, 0);
  EXPECT_EQ(view.OverviewDisplay->LastIndex, 1000 * kBinsPerMHz);
  EXPECT_TRUE(this->WaitForWideRowPeak(view, 0, 301 * kBinsPerMHz));

  // A span of 10 MHz is narrow, so the view switches to the spectrum display, which shows points
  // 0..1000 of its buffer.
  this->controls_.SetSpan(10);
  this->controls_.SetCenter(300);
  ASSERT_TRUE(view.NarrowRunning());
  EXPECT_FALSE(view.WideRunning());
  EXPECT_TRUE(view.SpectrumDisplay->Visible);
  EXPECT_FALSE(view.OverviewDisplay->Visible);
  EXPECT_TRUE(this->SymbolShown(*view.SpectrumDisplay, AnalyzerView::kNarrowEntered));
  EXPECT_EQ(view.SpectrumDisplay->FirstIndex, 0);
  EXPECT_EQ(view.SpectrumDisplay->LastIndex, 1000);
  EXPECT_TRUE(this->WaitForNarrowRowPeak(view, 0, NarrowPoint(300, 301)));

  // One notch of 120 takes the span from 10 to 20 MHz and back into the wide mode. At centre 300
  // the overview then runs from (300 - 10) * kBinsPerMHz to (300 + 10) * kBinsPerMHz.
  view.OnWheel(120);
  EXPECT_DOUBLE_EQ(this->controls_.Span(), 20);
  ASSERT_TRUE(view.WideRunning());
  EXPECT_TRUE(view.OverviewDisplay->Visible);
  EXPECT_TRUE(this->SymbolShown(*view.OverviewDisplay, AnalyzerView::kWideEntered));
  EXPECT_EQ(view.OverviewDisplay->FirstIndex, 290 * kBinsPerMHz);
  EXPECT_EQ(view.OverviewDisplay->LastIndex, 310 * kBinsPerMHz);
  EXPECT_TRUE(this->WaitForWideRowPeak(view, 0, 301 * kBinsPerMHz));

  // The opposite notch brings the span back to 10 MHz, so the view returns to the narrow mode and
  // shows its entry symbol.
  view.OnWheel(-120);
  ASSERT_TRUE(view.NarrowRunning());
  EXPECT_FALSE(view.WideRunning());
  EXPECT_TRUE(this->SymbolShown(*view.SpectrumDisplay, AnalyzerView::kNarrowEntered));

  // Leave gives back the frames and the displays but keeps the tuning, which still holds 300 MHz
  // and 10 MHz in hertz.
  view.Leave();
  EXPECT_FALSE(view.IsEntered());
  EXPECT_FALSE(view.NarrowRunning());
  EXPECT_FALSE(this->FramesBorrowedBy(&view));
  EXPECT_EQ(Displays->Count(), 0);
  EXPECT_DOUBLE_EQ(Tuning->CenterFrequency, 300e6);
  EXPECT_DOUBLE_EQ(Tuning->Span, 10e6);
  // Workers may still be ending after Leave, so events are pumped for up to 15 s until no thread
  // is alive.
  EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 15000));
  EXPECT_TRUE(DeviceOk.load());
}

// The same right-click at (500, 300) must retune to the carrier in the narrow mode (span 10) and
// in the wide mode (span 100), each within 0.05 MHz.
TYPED_TEST(ViewModesTest, ARightClickCentresOnTheCarrierInBothModes) {
  AnalyzerView& view = *this->view;
  this->LoadScene(Carrier(302));
  for (const double span : {10.0, 100.0}) {
    SCOPED_TRACE(span);
    this->SetTuning(300, span);
    view.Enter();
    // The click is made only once the carrier shows in the running mode's levels, so the centring
    // has a peak to find.
    if (span > 10)
      ASSERT_TRUE(this->WaitForWideRowPeak(view, 0, 302 * kBinsPerMHz));
    else
      ASSERT_TRUE(this->WaitForNarrowRowPeak(view, view.Look().SearchedRow, NarrowPoint(300, 302)));
    view.OnRenderWinMouseDown(kRight, kRightHeld, 500, 300);
    EXPECT_NEAR(this->controls_.Center(), 302, 0.05);
    EXPECT_TRUE(this->SymbolShown(*(span > 10 ? view.OverviewDisplay : view.SpectrumDisplay), AnalyzerView::kCentred));
    view.Leave();
  }
}

// The zero-delay timer can fire only if Enter lets the event loop run; it then leaves the view
// inside Enter. Enter must then start no worker, display or frame, and no thread may be alive even
// without pumping.
TYPED_TEST(ViewModesTest, AViewLeftWhileEnterLetsMessagesRunStartsNothing) {
  AnalyzerView& view = *this->view;
  this->SetTuning(300, 10);
  QTimer::singleShot(0, &this->host_, [&view] { view.Leave(); });
  view.Enter();
  EXPECT_FALSE(view.IsEntered());
  EXPECT_FALSE(view.NarrowRunning() || view.WideRunning());
  EXPECT_EQ(Displays->Count(), 0);
  EXPECT_FALSE(this->FramesBorrowedBy(&view));
  EXPECT_EQ(platform::Thread::LiveCount(), 0);
  EXPECT_TRUE(DeviceOk.load());
}

// The simulator fault is armed once (SetFault reports 1), so the start sequence in Enter fails and
// DeviceOk goes false. A later span of 100, which would choose the wide mode, must still start
// nothing.
TYPED_TEST(ViewModesTest, AFailedStartSequenceStartsNoWorkerAndLaterChangesDoNothing) {
  AnalyzerView& view = *this->view;
  this->SetTuning(700, 10);
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  view.Enter();
  EXPECT_FALSE(DeviceOk.load());
  EXPECT_FALSE(view.NarrowRunning() || view.WideRunning());
  this->controls_.SetSpan(100);
  EXPECT_FALSE(view.NarrowRunning() || view.WideRunning());
  view.Leave();
}

}  // namespace
}  // namespace spectrumtest
