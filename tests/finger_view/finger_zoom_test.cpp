// The fingerprint screen's live zoom on a peak of the comparison: both modes,
// dragging, right-click centring, the volume and the life cycle.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/core/locale_format.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_base.h"
#include "src/search/finger_peak_list.h"
#include "src/search/search_button_panel.h"
#include "tests/finger_view/finger_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/pump_until.h"
#include "tests/support/queued_input.h"

namespace fingertest {
namespace {

// An axis text of the zoom: MHz, three decimals.
std::string MHz(double hz) { return platform::FixedToText(hz * 1e-6, 3); }

class FingerZoomTest : public FingerScreenTest {
 protected:
  void SetUp() override {
    FingerScreenTest::SetUp();
    Frame().Enter();
    RecordChangeAndCompare();
  }
  // Opens the zoom on the first entry of a profile and waits for its first
  // sweeps.
  void ZoomOn(const char* profile) {
    const int row = FirstRow(profile);
    ASSERT_GE(row, 0);
    ClickPeak(row);
    ASSERT_TRUE(Frame().ZoomRunning());
    ASSERT_TRUE(WaitForSweeps(2));
  }
  // Waits until the zoom worker has written `count` more sweeps.
  bool WaitForSweeps(int count) {
    for (int k = 0; k < count; ++k) {
      std::vector<float> before;
      if (!WaitUntil([&] {
            if (!Frame().RealtimeThread || Frame().RealtimeThread->RetuneRequest) return false;
            before.assign(Frame().ZoomBuffer->Rows[0], Frame().ZoomBuffer->Rows[0] + 200);
            return true;
          }))
        return false;
      if (!WaitUntil([&] { return !std::equal(before.begin(), before.end(), Frame().ZoomBuffer->Rows[0]); }))
        return false;
    }
    return true;
  }
  // The centre the worker has taken, once it has taken every request.
  double WorkerCentre() {
    EXPECT_TRUE(WaitForSweeps(1));
    return Frame().RealtimeThread ? Frame().RealtimeThread->CurrentCenter() : -1;
  }
  int PlotWidth() const {
    return Frame().AnalogDisplay->DisplayRect.right - Frame().AnalogDisplay->DisplayRect.left;
  }
  bool CentredSymbolShown() const {
    const DisplaySymbolBase* symbol = Frame().AnalogDisplay->Symbols->GetSymbol(TUFingerFrame::kCentredSymbol);
    return symbol && symbol->Visible;
  }
};

// Start released while a peak click opens the zoom runs once the click has
// ended: the zoom stops before the recording starts, never beside it.
TEST_F(FingerZoomTest, AStartQueuedDuringAPeakClickRunsAfterItInPlaceOfTheZoom) {
  const int row = FirstRow("Ana");
  ASSERT_GE(row, 0);
  testsupport::QueueLeftClick(*Frame().Panel1, QPoint(10, 10));
  ClickPeak(row);
  EXPECT_TRUE(Frame().ZoomRunning());
  EXPECT_FALSE(Frame().ScanRunning());

  ASSERT_TRUE(testsupport::PumpUntil([] { return !testsupport::WindowSystemEventsQueued(); }, 60000));
  EXPECT_FALSE(Frame().ZoomRunning());
  EXPECT_LE(WorkersUsingInstrument(), 1);
  EXPECT_TRUE(WaitUntil([&] { return !Frame().ScanRunning(); }));
  EXPECT_FALSE(Frame().ZoomRunning());
}

TEST_F(FingerZoomTest, AnAnalogEntryOpensTheTenMegahertzZoomWithTheVolumeControl) {
  ZoomOn("Ana");
  const double centre = Frame().ZoomCenterHz;
  EXPECT_NEAR(centre, kNewCarrierMHz * 1e6, 0.3e6);
  EXPECT_EQ(Frame().DisplayMode, TUFingerFrame::kAnalogZoom);
  EXPECT_EQ(Frame().AnalogDisplay->DigBuffer, Frame().ZoomBuffer.get());
  EXPECT_EQ(Frame().AnalogDisplay->Commands->Count(), 2);
  EXPECT_EQ(Frame().DigitalDisplay->DigBuffer, Frame().AnalogScan.get());
  EXPECT_TRUE(Frame().AudioFftDisplay->Visible);
  EXPECT_FALSE(Frame().IntensityDisplay->Visible);
  EXPECT_EQ(Frame().AnalogDisplay->Markers->Count(), 1);
  // The spectrum views open on the entry next.
  EXPECT_EQ(Tuning->CenterFrequency, centre);
  EXPECT_EQ(Tuning->Span, 1e7);
  // The volume control sits in the screen and reaches the instrument.
  EXPECT_EQ(volume_.parent_, &Frame());
  EXPECT_EQ(volume_.x_, 700);
  EXPECT_EQ(volume_.y_, 8);
  volume_.Turn(200);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return simtest::Library().State().volume == 200 / 4; }, 30000));
}

TEST_F(FingerZoomTest, TheAnalogZoomShowsTheCarrierAndARightClickCentresOnIt) {
  ZoomOn("Ana");
  const double centre = Frame().ZoomCenterHz;
  {
    std::lock_guard lock(*DeviceLock);
    const float* live = Frame().ZoomBuffer->Rows[0];
    const int peak = static_cast<int>(std::max_element(live, live + 1000) - live);
    EXPECT_NEAR(peak, 500 + (kNewCarrierMHz * 1e6 - centre) / 1e4, 2);
  }
  EXPECT_EQ(Frame().AnalogDisplay->Texts().Center, MHz(centre));
  Frame().OnRenderWinMouseDown(kRight, 0, 500, 100);
  EXPECT_TRUE(CentredSymbolShown());
  // Point 499 is the middle: the carrier ends 10 kHz below the new centre.
  EXPECT_NEAR(Frame().ZoomCenterHz, kNewCarrierMHz * 1e6 + 1e4, 2e4);
  EXPECT_NEAR(WorkerCentre(), Frame().ZoomCenterHz, 1.0);
}

TEST_F(FingerZoomTest, DraggingMovesTheZoomAgainstTheMouseWithinTheRange) {
  ZoomOn("Ana");
  const double start = Frame().RealtimeThread->CurrentCenter();
  Frame().OnRenderWinMouseDown(kLeft, 0, 500, 100);
  Frame().OnRenderWinMouseMove(kLeftHeld, 400, 100);
  const double expected = start + 100 * 1e7 / PlotWidth();
  EXPECT_NEAR(Frame().ZoomCenterHz, expected, 1.0);
  EXPECT_NEAR(WorkerCentre(), expected, 1.0);
  // To the right lowers the centre; nothing without the left button held.
  Frame().OnRenderWinMouseMove(0, 900, 100);
  EXPECT_NEAR(Frame().ZoomCenterHz, expected, 1.0);
  Frame().OnRenderWinMouseMove(kLeftHeld, 600, 100);
  EXPECT_NEAR(Frame().ZoomCenterHz, start - 100 * 1e7 / PlotWidth(), 1.0);
  // Never below 0 Hz nor above 15 GHz.
  Frame().OnRenderWinMouseMove(kLeftHeld, 2000000, 100);
  EXPECT_EQ(Frame().ZoomCenterHz, 0.0);
  Frame().OnRenderWinMouseMove(kLeftHeld, -2000000, 100);
  EXPECT_EQ(Frame().ZoomCenterHz, 1.5e10);
  EXPECT_EQ(WorkerCentre(), 1.5e10);
  EXPECT_TRUE(DeviceOk);
}

TEST_F(FingerZoomTest, ADigitalEntryOpensTheFiftyMegahertzZoomWithItsWaterfall) {
  ZoomOn("Dig");
  const double centre = Frame().ZoomCenterHz;
  EXPECT_NEAR(centre, kNewPhoneMHz * 1e6, 1e6);
  EXPECT_EQ(Frame().DisplayMode, TUFingerFrame::kDigitalZoom);
  EXPECT_TRUE(Frame().IntensityDisplay->Visible);
  EXPECT_FALSE(Frame().AudioFftDisplay->Visible);
  EXPECT_EQ(Frame().AnalogDisplay->LastIndex, 200);
  EXPECT_EQ(Frame().DigitalDisplay->DigBuffer, Frame().DigitalScan.get());
  EXPECT_EQ(Frame().DigitalDisplay->Markers->Count(), 1);
  EXPECT_EQ(volume_.parent_, nullptr);
  // The axis texts name the real 50 MHz window.
  EXPECT_EQ(Frame().AnalogDisplay->Texts().Start, MHz(centre - 25e6));
  EXPECT_EQ(Frame().AnalogDisplay->Texts().Stop, MHz(centre + 25e6));
  // The right click takes the digital geometry: 200 points of 250 kHz.
  Frame().OnRenderWinMouseDown(kRight, 0, 500, 100);
  EXPECT_NEAR(Frame().ZoomCenterHz, kNewPhoneMHz * 1e6, 0.5e6);
  // A drag spans 50 MHz over the plot.
  const double from = WorkerCentre();
  Frame().OnRenderWinMouseDown(kLeft, 0, 500, 100);
  Frame().OnRenderWinMouseMove(kLeftHeld, 450, 100);
  EXPECT_NEAR(Frame().ZoomCenterHz, from + 50 * 5e7 / PlotWidth(), 1.0);
}

// The right click copies the live levels beside a worker that holds
// DeviceLock through a whole sweep (seconds in the digital zoom): it takes
// the levels without waiting for the lock.
TEST_F(FingerZoomTest, ARightClickReturnsWhileAnotherThreadHoldsTheDeviceLock) {
  ZoomOn("Dig");
  EXPECT_TRUE(testsupport::ReturnsWhileHeldElsewhere(
      *DeviceLock, [&] { Frame().OnRenderWinMouseDown(kRight, 0, 500, 100); }));
  EXPECT_TRUE(CentredSymbolShown());
}

TEST_F(FingerZoomTest, ARightClickWithoutAPeakKeepsTheCentreAndWithoutAZoomDoesNothing) {
  ZoomOn("Ana");
  ASSERT_EQ(simtest::Library().SwitchTransmitter("newbug", 0), 1);
  ASSERT_TRUE(WaitForSweeps(2));
  const double centre = Frame().ZoomCenterHz;
  Frame().OnRenderWinMouseDown(kRight, 0, 500, 100);
  EXPECT_EQ(Frame().ZoomCenterHz, centre);
  EXPECT_TRUE(CentredSymbolShown());

  Frame().OnRealtimeThreadTerminate(nullptr);
  ASSERT_FALSE(Frame().ZoomRunning());
  Frame().OnRenderWinMouseDown(kRight, 0, 500, 100);
  Frame().OnRenderWinMouseDown(kLeft, 0, 500, 100);
  Frame().OnRenderWinMouseMove(kLeftHeld, 100, 100);
  EXPECT_EQ(Frame().ZoomCenterHz, centre);
}

TEST_F(FingerZoomTest, LeaveStopsTheZoomAndEnterStartsItAgainInItsMode) {
  ZoomOn("Dig");
  Frame().Leave();
  EXPECT_FALSE(Frame().ZoomRunning());
  EXPECT_FALSE(Frame().PeakList->isVisible());
  EXPECT_EQ(Frame().DisplayMode, TUFingerFrame::kDigitalZoom);
  Frame().Enter();
  EXPECT_TRUE(Frame().PeakList->isVisible());
  ASSERT_TRUE(Frame().ZoomRunning());
  EXPECT_TRUE(Frame().RealtimeThread->DigitalMode());
  EXPECT_TRUE(Frame().IntensityDisplay->Visible);
  EXPECT_TRUE(WaitForSweeps(1));
}

TEST_F(FingerZoomTest, StartEndsTheZoomBeforeTheNewRecording) {
  ZoomOn("Ana");
  Click(*Frame().Panel1);
  EXPECT_FALSE(Frame().ZoomRunning());
  EXPECT_TRUE(Frame().ScanRunning());
  EXPECT_EQ(Frame().DisplayMode, TUFingerFrame::kRecording);
  EXPECT_EQ(volume_.parent_, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !Frame().ScanRunning(); }));
  EXPECT_TRUE(DeviceOk);
}

}  // namespace
}  // namespace fingertest
