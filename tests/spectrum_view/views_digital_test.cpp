// The digital view: the activity line and the wide worker's pause while the
// left button is held.
#include <algorithm>
#include <functional>
#include <mutex>

#include "platform/core/thread.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "tests/spectrum_view/view_world_test.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {
namespace {

const char* const kBurstyAndSteady =
    "[transmitter bursty]\nfrequency = 1200 MHz\nlevel = 40 dB\nkind = digital\n"
    "[transmitter steady]\nfrequency = 1400 MHz\nlevel = 40 dB\n";

class DigitalViewTest : public OneViewTest<TUDigitalFrame> {
 protected:
  float ActivityAround(int column, int halfWidth) const {
    const NormalBuffer& line = *view->ActivityBuffer;
    return *std::max_element(&line.Values[column - halfWidth], &line.Values[column + halfWidth + 1]);
  }
  // Every row of the history is written again from now on before
  // HistoryWritten holds.
  void MarkHistoryUnwritten() {
    std::lock_guard lock(*DeviceLock);
    for (auto& row : view->History->Buffers) std::fill_n(row->Rows[0], row->Count, kUnwritten);
  }
  bool HistoryWritten() const {
    return std::none_of(view->History->Buffers.begin(), view->History->Buffers.end(),
                        [](const auto& row) { return row->Rows[0][0] == kUnwritten; });
  }
  static constexpr float kUnwritten = -1.0f;
};

TEST_F(DigitalViewTest, TheActivityLineMarksTheBurstySenderAndNotTheSteadyCarrier) {
  // The per-point setting of the program's start: a dwell shorter than the
  // sender's burst period, so its spread varies from sweep to sweep.
  MinMaxSetting.store(8);
  LoadScene(kBurstyAndSteady);
  const struct {
    double centre, span;
    int bursty, steady;  // columns of the activity line
    float mark;
    std::uint8_t style;  // of the activity display
  } cases[] = {{1201, 10, NarrowPoint(1201, 1200), -1, 85, 3},
               {1400, 10, -1, NarrowPoint(1400, 1400), 85, 3},
               {1300, 400, 250, 750, 255, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre << " MHz, span " << c.span);
    SetTuning(c.centre, c.span);
    view->Enter();
    EXPECT_EQ(view->DigitalDisplay->Style, c.style);
    EXPECT_EQ(view->DigitalDisplay->FirstIndex, (c.span > 10 ? view->OverviewDisplay : view->SpectrumDisplay)->FirstIndex);
    // The carrier is swept: its point shows in the spectrum rows.
    if (c.span <= 10 && c.steady >= 0) {
      ASSERT_TRUE(WaitUntil([&] { return view->NarrowBuffer->Get(1, c.steady) > 150; }));
    }
    MarkHistoryUnwritten();
    EXPECT_TRUE(WaitUntil([&] {
      const bool marked = c.bursty < 0 || ActivityAround(c.bursty, 10) == c.mark;
      const bool quiet = c.steady < 0 || ActivityAround(c.steady, c.span > 10 ? 3 : 250) == 0;
      return HistoryWritten() && marked && quiet;
    }));
    if (c.bursty < 0) {
      EXPECT_EQ(ActivityAround(500, 499), 0.0f);
    }
    view->Leave();
  }
}

TEST_F(DigitalViewTest, ALeftPressInWideModePausesTheWorkerUntilTheRelease) {
  SetTuning(1300, 400);
  view->Enter();
  ASSERT_TRUE(view->WideRunning());
  view->OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
  EXPECT_FALSE(view->WideThread->Running.load());
  view->OnRenderWinMouseUp(kLeft, 0, 500, 300);
  EXPECT_TRUE(view->WideThread->Running.load());
}

TEST_F(DigitalViewTest, APressFollowedByAWheelAcrossTenMegahertzOrALeaveLeavesNoPausedWorker) {
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "Leave" : "wheel");
    SetTuning(1300, 20);
    view->Enter();
    ASSERT_TRUE(view->WideRunning());
    view->OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
    const std::shared_ptr<SweepWideThread> paused = view->WideThread;
    ASSERT_FALSE(paused->Running.load());
    if (leave) {
      view->Leave();
    } else {
      view->OnWheel(-120);
      ASSERT_TRUE(view->NarrowRunning());
      EXPECT_TRUE(view->NarrowThread->Running.load());
    }
    EXPECT_FALSE(view->WideRunning());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return paused->Finished(); }, 15000));
    view->OnRenderWinMouseUp(kLeft, 0, 500, 300);
    view->Leave();
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 15000));
    EXPECT_TRUE(DeviceOk.load());
  }
}

TEST_F(DigitalViewTest, AWindowChangeWaitsForNoSweepAndTheWorkerEmptiesTheHistory) {
  for (const double span : {10.0, 400.0}) {
    SCOPED_TRACE(span);
    SetTuning(1300, span);
    view->Enter();
    ASSERT_TRUE(view->NarrowRunning() || view->WideRunning());
    auto& worker = dynamic_cast<MinMaxOutputs&>(
        span > 10 ? static_cast<IOThreadBase&>(*view->WideThread) : static_cast<IOThreadBase&>(*view->NarrowThread));
    // Another thread holds DeviceLock as a worker does through a long
    // instrument call.
    bool requested = false;
    EXPECT_TRUE(testsupport::ReturnsWhileHeldElsewhere(*DeviceLock, [&] {
      controls_.SetCenter(1301);
      requested = worker.ClearRequest.load();
    }));
    EXPECT_TRUE(requested);
    EXPECT_TRUE(WaitUntil([&] { return !worker.ClearRequest.load(); }));
    view->Leave();
  }
}

TEST_F(DigitalViewTest, MouseActionsWaitForNoSweep) {
  // Carriers above and (weaker) below the centre, in the narrow window and
  // the overview.
  LoadScene(Carrier(1302) + "[transmitter below]\nfrequency = 1297 MHz\nlevel = 20 dB\n");
  const struct {
    const char* name;
    bool narrow;
    std::function<void()> action;
  } actions[] = {
      {"right click", true, [&] { view->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300); }},
      {"right click", false, [&] { view->OnRenderWinMouseDown(kRight, kRightHeld, 500, 300); }},
      {"up", true, [&] { PressUpDown(1); }},
      {"down", false, [&] { PressUpDown(0); }},
      {"press and release", true, [&] {
         view->OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
         view->OnRenderWinMouseUp(kLeft, 0, 500, 300);
       }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(testing::Message() << a.name << (a.narrow ? " narrow" : " wide"));
    SetTuning(1300, a.narrow ? 10 : 100);
    view->Enter();
    ASSERT_TRUE(a.narrow ? WaitForNarrowRowPeak(*view, 0, NarrowPoint(1300, 1302))
                         : WaitForWideRowPeak(*view, 0, 1302 * kBinsPerMHz));
    // The copies of the levels take no lock that a worker holds through a
    // sweep: they are done before the other thread lets go.
    EXPECT_TRUE(testsupport::ReturnsWhileHeldElsewhere(*DeviceLock, a.action));
    view->Leave();
  }
}

}  // namespace
}  // namespace spectrumtest
