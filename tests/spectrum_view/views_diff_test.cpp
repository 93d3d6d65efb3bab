// The difference view: input 2 against input 3, within 5000 MHz.
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "tests/sim/sim_library.h"
#include "tests/spectrum_view/view_world_test.h"

namespace spectrumtest {
namespace {

// A stronger on input 2, B on input 3.
const char* const kTwoInputs =
    "[transmitter a]\nfrequency = 301 MHz\nlevel = 30 dB\ninput2 = 0 dB\ninput3 = -20 dB\n"
    "[transmitter b]\nfrequency = 305 MHz\nlevel = 30 dB\ninput2 = -20 dB\ninput3 = 0 dB\n";
// Level units between the two inputs' readings (4 per dB).
constexpr float kApart = 40.0f;

using DiffViewTest = OneViewTest<TUDiffFrame>;

// Narrow cases use points 299 and 699 (NarrowPoint around 303 MHz); wide cases use bins 301 × 20 =
// 6020 and 305 × 20 = 6100.
TEST_F(DiffViewTest, ShowsInputTwoAgainstInputThreeInBothModes) {
  LoadScene(kTwoInputs);
  const struct {
    double span;
    int a, b;  // the points or bins of the two transmitters
  } cases[] = {{10, NarrowPoint(303, 301), NarrowPoint(303, 305)}, {100, 301 * kBinsPerMHz, 305 * kBinsPerMHz}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    SetTuning(303, c.span);
    view->Enter();
    // Spans up to 10 MHz run the narrow worker; the display and buffer are picked to match.
    const bool narrow = c.span <= 10;
    StdDisplay& display = narrow ? *view->SpectrumDisplay : *view->OverviewDisplay;
    EXPECT_EQ(display.Style, 9);
    EXPECT_EQ(display.DiffOffset, TUDiffFrame::kThreshold);
    EXPECT_EQ(display.DigBuffer, (narrow ? view->NarrowBuffer : view->OverviewBuffer).get());
    const DigitalBuffer& rows = narrow ? *view->NarrowBuffer : *view->OverviewBuffer;
    EXPECT_TRUE(WaitUntil([&] {
      // Row 0 shows input 2 and row 1 input 3, so A must lead on row 0 and B on row 1 by kApart,
      // which is 10 dB.
      return rows.Get(0, c.a) > rows.Get(1, c.a) + kApart && rows.Get(1, c.b) > rows.Get(0, c.b) + kApart;
    }));
    // Leaving before the next case makes Enter start again with the new tuning.
    view->Leave();
  }
}

TEST_F(DiffViewTest, KeepsTheWindowWithin5000MegahertzAndLeavesOnInputOne) {
  // The stored tuning lies beyond the view's 5000 MHz limit, so Enter must clamp both span and
  // stop.
  SetTuning(6000, 8000);
  view->Enter();
  EXPECT_DOUBLE_EQ(controls_.MaxFrequency(), 5000);
  EXPECT_LE(controls_.Span(), 5000);
  EXPECT_LE(controls_.Stop(), 5000);
  ASSERT_TRUE(view->WideRunning());
  // The overview's last bin stays within 5000 × 20 = 100000.
  EXPECT_LE(view->OverviewDisplay->LastIndex, 5000 * kBinsPerMHz);
  // A drag far to the left asks for a centre above the range.
  controls_.SetSpan(100);
  // With a 100 MHz span, dragging from x 900 to x -90000 asks for a centre far above 5000 MHz.
  view->OnRenderWinMouseDown(kLeft, kLeftHeld, 900, 300);
  view->OnRenderWinMouseMove(kLeftHeld, -90000, 300);
  EXPECT_LE(controls_.Stop(), 5000);
  view->OnRenderWinMouseUp(kLeft, 0, -90000, 300);
  const double centre = controls_.Center();
  view->Leave();
  // Leave restores the 15000 MHz limit and writes the dragged centre back into Tuning in Hz.
  EXPECT_DOUBLE_EQ(controls_.MaxFrequency(), 15000);
  EXPECT_DOUBLE_EQ(Tuning->CenterFrequency, centre * 1e6);
  EXPECT_LE(Tuning->CenterFrequency, 5000e6);
  // The simulated library shows input 1 selected again, and the device stays marked OK.
  EXPECT_EQ(simtest::Library().State().input, 1);
  EXPECT_TRUE(DeviceOk.load());
}

TEST_F(DiffViewTest, AfterAFailedStartLeaveTouchesNoInstrument) {
  SetTuning(300, 10);
  DeviceOk.store(false);
  // With DeviceOk false, Enter fails, and the library's call count must not change through Leave.
  const std::uint32_t calls = simtest::Library().State().calls;
  view->Enter();
  view->Leave();
  EXPECT_EQ(simtest::Library().State().calls, calls);
}

}  // namespace
}  // namespace spectrumtest
