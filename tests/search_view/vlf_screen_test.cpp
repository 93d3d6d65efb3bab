// The VLF spectrum screen in-process: the search, the span ladder, the
// dragged centre and the worker's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/thread.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_vlf.h"
#include "src/search/search_button_panel.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/shell/lent_volume_frame.h"
#include "src/spectrum/volumeframeunit.h"
#include "tests/search_view/search_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/left_click.h"
#include "tests/support/pump_until.h"

namespace searchtest {
namespace {

// Index of the bug's 1.25 MHz in the spectrum rows: the 0 to 5 MHz window runs over indices 0 to
// 500, so each point is 10 kHz and 1.25e6 / 1e4 = 125.
constexpr int kBugPoint = 125;  // 1.25 MHz

// Each test sees two VLF transmitters of equal level, a bug at 1.25 MHz (point 125) and a plain
// carrier at 3 MHz (point 300), so Autodetect has one signal to mark and one to pass over.
class VlfScreenTest : public SearchScreenTest {
 protected:
  void SetUp() override {
    SearchScreenTest::SetUp();
    LoadScene(
        "[transmitter bug]\nfrequency = 1.25 MHz\nlevel = 30 dB\nkind = bug\nvlf = 1\n"
        "[transmitter carrier]\nfrequency = 3 MHz\nlevel = 30 dB\nvlf = 1\n");
    screen_ = std::make_unique<TUVLFSpectFrame>(&panel_);
    screen_->VolumeControl = &LentVolumeFrame::Instance();
  }
  void TearDown() override {
    screen_.reset();
    SearchScreenTest::TearDown();
  }
  // Tuning is written before Enter because the screen takes its starting centre and span from it;
  // WindowAndTextsFollowTheSpan shows the window following these values at once.
  void EnterAt(double centreHz, double spanHz) {
    Tuning->VlfCenterFrequency = centreHz;
    Tuning->VlfSpan = spanHz;
    screen_->Enter();
  }
  // Serves the main thread until a worker exists and has counted at least `count` sweeps; false
  // after 60 s.
  bool WaitForSweeps(int count) {
    return testsupport::PumpUntil(
        [&] { return screen_->SweepThread && screen_->SweepThread->SweepCount.load() >= count; }, 60000);
  }
  // Indices of the non-zero values of one spectrum row, read under DeviceLock because the worker
  // writes the rows.
  std::vector<int> Marked(int row) {
    std::vector<int> points;
    std::lock_guard lock(*DeviceLock);
    for (int i = 0; i < TUVLFSpectFrame::kPoints; ++i)
      if (screen_->SpectrumBuffer->Rows[row][i] != 0.0f) points.push_back(i);
    return points;
  }
  // The highest level of a sound spectrum (read as the displays read it).
  static float Loudest(const NormalBuffer& spectrum) {
    return *std::max_element(spectrum.Values.get(), spectrum.Values.get() + spectrum.Count);
  }
  // A press, a move with the left button held and a release, all at y = 300, which lies on the
  // spectrum display; x = 800 is on the sound displays.
  void Drag(int fromX, int toX) {
    screen_->OnRenderWinMouseDown(0, kLeftHeld, fromX, 300);
    screen_->OnRenderWinMouseMove(kLeftHeld, toX, 300);
    screen_->OnRenderWinMouseUp(0, 0, toX, 300);
  }
  std::unique_ptr<TUVLFSpectFrame> screen_;
};

TEST_F(VlfScreenTest, AutodetectMarksTheBugAndNothingElse) {
  EnterAt(2.5e6, 5e6);
  ASSERT_TRUE(WaitForSweeps(2));
  VolumeFrame->MoveSlider(200);
  ASSERT_GT(VolumeFrame->Volume, 0);
  testsupport::LeftClick(*screen_->Panel2);
  // The Autodetect press itself turns the volume down, after the 200 set just before.
  EXPECT_EQ(VolumeFrame->Volume, 0);  // the knob goes to its left end
  ASSERT_TRUE(testsupport::PumpUntil([&] { return screen_->SweepThread->SearchCount.load() >= 1; }, 60000));
  const std::vector<int> marked = Marked(5);
  ASSERT_FALSE(marked.empty());
  EXPECT_LE(marked.front(), kBugPoint);
  EXPECT_GE(marked.back(), kBugPoint);
  // The marks lie within 14 points (140 kHz) of each other, so the carrier at point 300 is not
  // among them.
  EXPECT_LE(marked.back() - marked.front(), 14);
  EXPECT_TRUE(Marked(6).empty());
  EXPECT_EQ(screen_->SpectrumDisplay->Commands->Count(), 3);
  EXPECT_EQ(screen_->Panel2->palette().color(QPalette::Window), QColor(0x23, 0x35, 0x57));
  // Another press asks again with the same three curves.
  testsupport::LeftClick(*screen_->Panel2);
  EXPECT_EQ(screen_->SpectrumDisplay->Commands->Count(), 3);
  EXPECT_FALSE(screen_->SweepThread->Failed);
}

TEST_F(VlfScreenTest, AnotherAutodetectPressWaitsForNoRecording) {
  EnterAt(2.5e6, 5e6);
  ASSERT_TRUE(WaitForSweeps(2));
  testsupport::LeftClick(*screen_->Panel2);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return screen_->SweepThread->SearchCount.load() >= 1; }, 60000));
  const NormalBuffer& spectrum = *screen_->FFTBuffer;
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Loudest(spectrum) > 0.0f; }, 60000));
  // Taken before the press, so a later higher count shows that the press asked for a new search.
  const int searches = screen_->SweepThread->SearchCount.load();
  // The worker holds DeviceLock through each play-and-record; the press
  // empties the sound displays without it.
  float loudest = -1;
  // The press must come back while another thread holds DeviceLock, and the sound spectrum must
  // already read all zero.
  EXPECT_TRUE(testsupport::ReturnsWhileHeldElsewhere(*DeviceLock, [&] {
    testsupport::LeftClick(*screen_->Panel2);
    loudest = Loudest(spectrum);
  }));
  EXPECT_EQ(loudest, 0.0f);
  EXPECT_EQ(screen_->SpectrumDisplay->Commands->Count(), 3);
  // The press asked for another search.
  EXPECT_TRUE(testsupport::PumpUntil([&] { return screen_->SweepThread->SearchCount.load() > searches; }, 60000));
  EXPECT_FALSE(screen_->SweepThread->Failed);
}

struct WheelCase {
  double span;
  int delta;
  double expected;
};
void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.span << " Hz, delta " << c.delta; }

class VlfWheel : public VlfScreenTest, public testing::WithParamInterface<WheelCase> {};

// The worker takes the new span on its own pass, so its Span is polled, while the screen and
// Tuning must hold it at once.
TEST_P(VlfWheel, StepsAlongTheSpanLadder) {
  const WheelCase c = GetParam();
  EnterAt(2.5e6, c.span);
  screen_->OnWheel(c.delta);
  EXPECT_EQ(screen_->VlfSpan, c.expected);
  EXPECT_EQ(Tuning->VlfSpan, c.expected);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return screen_->SweepThread->Span.load() == c.expected; }, 30000));
}

// Down the ladder 5 → 2 → 1 → 0.5 MHz, stopping at 0.5; up the same steps; a zero delta at 2 MHz
// goes to 5 MHz, 5 MHz is the top, and 3 MHz, which is not on the ladder, stays 3 MHz.
INSTANTIATE_TEST_SUITE_P(Ladder, VlfWheel,
                         testing::Values(WheelCase{5e6, -1, 2e6}, WheelCase{2e6, -1, 1e6}, WheelCase{1e6, -1, 5e5},
                                         WheelCase{5e5, -1, 5e5}, WheelCase{5e5, 1, 1e6}, WheelCase{1e6, 1, 2e6},
                                         WheelCase{2e6, 0, 5e6}, WheelCase{5e6, 1, 5e6}, WheelCase{3e6, 1, 3e6}));

TEST_F(VlfScreenTest, WindowAndTextsFollowTheSpan) {
  EnterAt(2.5e6, 5e6);
  EXPECT_EQ(screen_->SpectrumDisplay->FirstIndex, 0);
  EXPECT_EQ(screen_->SpectrumDisplay->LastIndex, 500);
  EXPECT_EQ(screen_->SpectrumDisplay->Texts().Start, "0.00 MHz");
  EXPECT_EQ(screen_->SpectrumDisplay->Texts().Center, "2.50 MHz");
  EXPECT_EQ(screen_->SpectrumDisplay->Texts().Stop, "5.00 MHz");
  // Two steps down, 5 → 2 → 1 MHz: 2.5 MHz ± 0.5 MHz at 10 kHz per point gives indices 200 to 300.
  screen_->OnWheel(-1);
  screen_->OnWheel(-1);
  EXPECT_EQ(screen_->SpectrumDisplay->FirstIndex, 200);
  EXPECT_EQ(screen_->SpectrumDisplay->LastIndex, 300);
  EXPECT_EQ(screen_->SpectrumDisplay->Texts().Start, "2.00 MHz");
  EXPECT_EQ(screen_->SpectrumDisplay->Texts().Stop, "3.00 MHz");
  EXPECT_EQ(screen_->SpectrumDisplay->Texts().Title, "VLF     Span: 1.0 MHz");
}

TEST_F(VlfScreenTest, DraggedCentreStaysInTheBand) {
  EnterAt(2.5e6, 5e6);
  ASSERT_TRUE(WaitForSweeps(1));
  // 60 pixels to the left raise the centre by 0.5 MHz at the 5 MHz span.
  Drag(400, 340);  // to the left: a higher centre
  EXPECT_DOUBLE_EQ(screen_->VlfCenter, 3e6);
  EXPECT_EQ(screen_->VlfSpan, 5e6);
  // 600 pixels would carry the centre far past 5 MHz; it is held at 5 MHz.
  Drag(620, 20);  // far beyond the top of the band
  EXPECT_DOUBLE_EQ(screen_->VlfCenter, 5e6);
  EXPECT_DOUBLE_EQ(Tuning->VlfCenterFrequency, 5e6);
  // The sim's DDS entry 5 follows the centre with a 25.3 MHz offset: 25.3 + 5 = 30.3 MHz here and
  // 25.3 + 0 = 25.3 MHz below, within 100 Hz.
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return std::abs(simtest::Library().State().dds_frequency[5] - 30.3e6) < 100.0; }, 30000));
  Drag(20, 620);  // far below 0 Hz
  EXPECT_DOUBLE_EQ(screen_->VlfCenter, 0.0);
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return std::abs(simtest::Library().State().dds_frequency[5] - 25.3e6) < 100.0; }, 30000));
  EXPECT_FALSE(screen_->SweepThread->Failed);
}

TEST_F(VlfScreenTest, MovesWithoutTheLeftButtonOrOutsideChangeNothing) {
  EnterAt(2.5e6, 5e6);
  screen_->OnRenderWinMouseDown(0, kLeftHeld, 400, 300);
  // Without the left-button bit the move does not drag, and on the sound displays a held button
  // does not drag either, so the centre stays at 2.5 MHz.
  screen_->OnRenderWinMouseMove(0, 300, 300);          // no button held
  screen_->OnRenderWinMouseMove(kLeftHeld, 800, 300);  // on the sound displays
  EXPECT_DOUBLE_EQ(screen_->VlfCenter, 2.5e6);
}

TEST_F(VlfScreenTest, LeaveEndsTheWorkerAndGivesTheVolumeBack) {
  EnterAt(2.5e6, 5e6);
  // Enter puts the volume frame on the screen; Leave must take it off again.
  EXPECT_EQ(VolumeFrame->parentWidget(), screen_.get());
  ASSERT_TRUE(WaitForSweeps(1));
  const std::shared_ptr<SweepVlfThread> worker = screen_->SweepThread;
  // The stop request goes in while the worker is between two instrument
  // calls: from then on it may finish the pass it is in, and no other.
  int before = 0;
  {
    std::lock_guard lock(*DeviceLock);
    before = worker->SweepCount.load();
    worker->Terminate();
  }
  screen_->Leave();
  EXPECT_EQ(screen_->SweepThread, nullptr);
  EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 30000));
  // The request came in under DeviceLock between instrument calls, so at most one more sweep may
  // have been counted.
  EXPECT_LE(worker->SweepCount.load(), before + 1);
  EXPECT_EQ(VolumeFrame->parentWidget(), nullptr);
  EXPECT_TRUE(DeviceOk.load());
  EXPECT_TRUE(screen_->isHidden());
}

TEST_F(VlfScreenTest, StartWhileTheLinkIsLostTouchesNoInstrument) {
  // As a stop that failed or timed out leaves it: the old worker may still
  // be inside an instrument call.
  DeviceOk.store(false);
  const unsigned callsBefore = simtest::Library().State().calls;
  EnterAt(2.5e6, 5e6);
  EXPECT_EQ(simtest::Library().State().calls, callsBefore);
  EXPECT_EQ(screen_->SweepThread, nullptr);
  EXPECT_EQ(platform::Thread::LiveCount(), 0);
  screen_->Leave();
}

// The instrument goes away after 0, 1, 2, ... more calls, until the
// preparation gets through: each earlier step's failure starts no worker.
TEST_F(VlfScreenTest, StartThatFailsInItsPreparationStartsNoWorkerAndClearsTheLink) {
  simtest::SimLibrary& sim = simtest::Library();
  int failedStarts = 0;
  for (int callsLeft = 0; callsLeft < 1000; ++callsLeft) {
    SCOPED_TRACE(callsLeft);
    ASSERT_EQ(sim.SetFault("unplugged", 0), 1);
    ASSERT_EQ(sim.SetFault("unplug_after_calls", callsLeft), 1);
    // After zero calls there is nothing left to count down, so the instrument is unplugged at
    // once.
    if (callsLeft == 0) ASSERT_EQ(sim.SetFault("unplugged", 1), 1);
    // A failed start clears DeviceOk, and Enter with it false touches no instrument, so each round
    // sets it back first.
    DeviceOk.store(true);
    EnterAt(2.5e6, 5e6);
    const bool started = screen_->SweepThread != nullptr;
    screen_->Leave();
    // The next round starts only when no thread is left over from this one.
    ASSERT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 30000));
    if (started) break;
    EXPECT_FALSE(DeviceOk.load());
    ++failedStarts;
  }
  // The expander, the front end and the ramp's steps.
  EXPECT_GE(failedStarts, 3);
  // Both faults are turned off once a start gets through.
  ASSERT_EQ(sim.SetFault("unplug_after_calls", 0), 1);
  ASSERT_EQ(sim.SetFault("unplugged", 0), 1);
}

TEST_F(VlfScreenTest, FailedWorkerClearsTheLink) {
  EnterAt(2.5e6, 5e6);
  ASSERT_TRUE(WaitForSweeps(1));
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  // Unplugged mid-run, the worker fails and the screen drops it; the link must then read as lost.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return screen_->SweepThread == nullptr; }, 30000));
  EXPECT_FALSE(DeviceOk.load());
}

}  // namespace
}  // namespace searchtest
