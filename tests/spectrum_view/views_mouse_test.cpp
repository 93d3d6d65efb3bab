// The mouse of every analyzer view: the up/down frame's steps to the next
// peak, and the narrow drag of the views whose levels are DigitalBuffers.
#include <algorithm>
#include <ostream>
#include <string>

#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "tests/spectrum_view/view_world_test.h"

namespace spectrumtest {
namespace {

constexpr double kWideTolerance = 0.1;     // two bins
constexpr double kNarrowTolerance = 0.03;  // three points

// Maker lets one parameter list pick either the fixture's own spectrum view or a newly added view
// of another type.
class ViewsMouseTest : public ViewWorldTest {
 public:
  using Maker = AnalyzerView& (ViewsMouseTest::*)();
  // Adds a view of type View to the fixture through AddView and returns it.
  template <class View>
  AnalyzerView& Make() {
    return AddView<View>();
  }
  // The fixture's own view, so the spectrum view runs through the same cases as the added views.
  AnalyzerView& Spectrum() { return *view_; }
};

struct ViewCase {
  const char* name;
  ViewsMouseTest::Maker make;
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const ViewCase& value, std::ostream* out) { *out << value.name; }

// Names each instantiated test by its case, such as the suffix Audio.
std::string CaseName(const testing::TestParamInfo<ViewCase>& info) { return info.param.name; }

class UpDownInView : public ViewsMouseTest, public testing::WithParamInterface<ViewCase> {};

// All carriers lie near centre 300. At span 100 (wide) they sit at 330 and 270, at span 10
// (narrow) at 302 and 298. Here up = 1 steps to the peak above and 0 to the peak below, and each
// step must centre on the carrier and show its symbol.
TEST_P(UpDownInView, StepsToTheNextCarrierAboveAndBelow) {
  AnalyzerView& view = (this->*GetParam().make)();
  // The row is read once, before the first Enter, and is used to wait in both modes.
  const int row = view.Look().SearchedRow;
  const struct {
    double span, carrier;
    int up, symbol;
    double tolerance;
  } cases[] = {{100, 330, 1, TUAnalyzerFrame::kPeakAbove, kWideTolerance},
               {100, 270, 0, TUAnalyzerFrame::kPeakBelow, kWideTolerance},
               {10, 302, 1, TUAnalyzerFrame::kPeakAbove, kNarrowTolerance},
               {10, 298, 0, TUAnalyzerFrame::kPeakBelow, kNarrowTolerance}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.carrier << " MHz, span " << c.span);
    LoadScene(Carrier(c.carrier));
    SetTuning(300, c.span);
    view.Enter();
    // The wide mode is checked in bins (330 MHz gives 330 * kBinsPerMHz), and the narrow mode in
    // points through NarrowPoint from centre 300.
    ASSERT_TRUE(c.span > 10 ? WaitForWideRowPeak(view, row, static_cast<int>(c.carrier * kBinsPerMHz))
                            : WaitForNarrowRowPeak(view, row, NarrowPoint(300, c.carrier)));
    PressUpDown(c.up);
    EXPECT_NEAR(controls_.Center(), c.carrier, c.tolerance);
    const StdDisplay& display = c.span > 10 ? *view.OverviewDisplay : *view.SpectrumDisplay;
    EXPECT_TRUE(SymbolShown(display, c.symbol));
    EXPECT_TRUE(DeviceOk.load());
    view.Leave();
  }
}

// Six views run the up/down test: the fixture's spectrum view and one added view of each other
// type.
INSTANTIATE_TEST_SUITE_P(Views, UpDownInView,
                         testing::Values(ViewCase{"Spectrum", &ViewsMouseTest::Spectrum},
                                         ViewCase{"Audio", &ViewsMouseTest::Make<TUAudioFrame>},
                                         ViewCase{"Intensity", &ViewsMouseTest::Make<TUIntensityFrame>},
                                         ViewCase{"Digital", &ViewsMouseTest::Make<TUDigitalFrame>},
                                         ViewCase{"Diff", &ViewsMouseTest::Make<TUDiffFrame>},
                                         ViewCase{"MaxHold", &ViewsMouseTest::Make<TUMaxHoldFrame>}),
                         CaseName);

// The point of the highest level in row 0 of `levels` within from..to.
int RowPeak(const DigitalBuffer& levels, int from, int to) {
  // Only row 0 is searched, and to is exclusive. std::max_element returns the first of equal
  // maxima, and an empty range (from == to) returns from.
  const float* row = levels.Rows[0];
  return static_cast<int>(std::max_element(row + from, row + to) - row);
}

class NarrowDragInView : public ViewsMouseTest, public testing::WithParamInterface<ViewCase> {};

// The narrow grid has 1000 points for 10 MHz, so each point is 0.01 MHz, and the window is 1000
// pixels wide. A move of 100 pixels shifts the shown range by 100 points, which is 1 MHz.
TEST_P(NarrowDragInView, TheDragShowsACopyOfTheLevelsAndTheReleaseRetunes) {
  // The reference cast throws std::bad_cast for a view whose levels are not a DigitalBuffer, so
  // only the three views instantiated below are used.
  auto& view = dynamic_cast<LevelsView<DigitalBuffer>&>((this->*GetParam().make)());
  LoadScene(Carrier(301));
  SetTuning(300, 10);
  view.Enter();
  const int carrier = NarrowPoint(300, 301);
  ASSERT_TRUE(WaitForNarrowRowPeak(view, 0, carrier));

  // The left press makes the display show the drag copy instead of the live narrow buffer.
  view.OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
  EXPECT_EQ(view.SpectrumDisplay->DigBuffer, view.DragBuffer.get());
  EXPECT_EQ(view.SpectrumDisplay->Row, 0);
  // The copy holds the narrow levels from its point 1000 on, nothing before.
  EXPECT_LE(std::abs(RowPeak(*view.DragBuffer, 0, 3000) - (1000 + carrier)), 3);
  // Point 500 lies before the copied region at 1000, so it holds 0.
  EXPECT_EQ(view.DragBuffer->Get(0, 500), 0.0f);
  view.OnRenderWinMouseMove(kLeftHeld, 400, 300);  // a tenth of the window to the left
  // Moving the mouse 100 pixels to the left shows points 1100..2100 of the copy and sets the drag
  // centre 1 MHz higher, to 301 MHz.
  EXPECT_EQ(view.SpectrumDisplay->FirstIndex, 1100);
  EXPECT_EQ(view.SpectrumDisplay->LastIndex, 2100);
  EXPECT_DOUBLE_EQ(view.DragCenterHz, 301e6);
  EXPECT_DOUBLE_EQ(controls_.Center(), 300);  // the frame follows on release

  // The release retunes the frame to the drag centre and gives the display back the narrow buffer
  // over 0..1000.
  view.OnRenderWinMouseUp(kLeft, 0, 400, 300);
  EXPECT_DOUBLE_EQ(controls_.Center(), 301);
  EXPECT_EQ(view.SpectrumDisplay->DigBuffer, view.NarrowBuffer.get());
  EXPECT_EQ(view.SpectrumDisplay->FirstIndex, 0);
  EXPECT_EQ(view.SpectrumDisplay->LastIndex, 1000);
  // The retuned sweeps show the carrier at the new centre.
  EXPECT_TRUE(WaitForNarrowRowPeak(view, 0, NarrowPoint(301, 301)));
  EXPECT_TRUE(DeviceOk.load());
  view.Leave();
}

// Only the views whose levels are a DigitalBuffer run the drag test, because the cast above needs
// one.
INSTANTIATE_TEST_SUITE_P(Views, NarrowDragInView,
                         testing::Values(ViewCase{"Digital", &ViewsMouseTest::Make<TUDigitalFrame>},
                                         ViewCase{"Diff", &ViewsMouseTest::Make<TUDiffFrame>},
                                         ViewCase{"MaxHold", &ViewsMouseTest::Make<TUMaxHoldFrame>}),
                         CaseName);

}  // namespace
}  // namespace spectrumtest
