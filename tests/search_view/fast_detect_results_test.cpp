// The result panels after an alarm: a click listens to the result and
// hands its frequency to the spectrum views; Stop and the next Start clear
// what the last cycle left.
#include <QScrollArea>

#include <algorithm>
#include <cmath>

#include "platform/core/locale_format.h"
#include "platform/core/timer.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads.h"
#include "src/search/fastdetect_result_panel.h"
#include "tests/search_view/fast_detect_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/left_click.h"
#include "tests/support/pump_until.h"

namespace searchtest {
namespace {

class ResultPanelsTest : public FastDetectScreenTest {
 protected:
  void SetUp() override {
    FastDetectScreenTest::SetUp();
    EnterScreen();
    PressStartStop();
    ASSERT_TRUE(WaitForCycleEnd());
    ASSERT_TRUE(Frame().Alarm);
    ASSERT_NE(PanelAt(433.92), nullptr);
  }
  // The point of the highest level of the listening sweep.
  int ListenPeak() const {
    const NormalBuffer& levels = *Frame().ListenSpectrum;
    return static_cast<int>(std::max_element(&levels.Values[0], &levels.Values[levels.Count]) - &levels.Values[0]);
  }
};

TEST_F(ResultPanelsTest, AClickListensToTheResultAndWritesItIntoTuning) {
  ResultPanel& bug = *PanelAt(433.92);
  testsupport::LeftClick(*bug.FrequencyLabel);  // a label's click is the panel's
  ASSERT_TRUE(Frame().ListenThread);
  EXPECT_DOUBLE_EQ(Tuning->CenterFrequency, bug.Frequency * 1e6);
  EXPECT_DOUBLE_EQ(Tuning->Span, 10e6);
  EXPECT_NEAR(simtest::Library().State().receive_frequency, bug.Frequency * 1e6, 1e3);
  EXPECT_FALSE(Frame().UsbTimer->Enabled());
  // The selected panel stands out; the others stay red.
  EXPECT_EQ(bug.palette().window().color(), QColor(0xF9, 0x98, 0x06));
  for (ResultPanel* other : Frame().ResultPanels()) {
    if (other == &bug) continue;
    EXPECT_EQ(other->palette().window().color(), QColor(0xFF, 0, 0));
  }
  // The main display shows the 10 MHz around it, the sound display the
  // spectrum of its sound.
  EXPECT_EQ(Frame().MainDisplay->DigBuffer, nullptr);
  EXPECT_EQ(Frame().MainDisplay->Buffer, Frame().ListenSpectrum.get());
  EXPECT_EQ(Frame().SoundDisplay->Buffer, Frame().ListenFFT.get());
  const AxisTexts texts = Frame().MainDisplay->Texts();
  EXPECT_EQ(texts.Center, platform::FixedToText(bug.Frequency, 3));
  EXPECT_EQ(texts.Start, platform::FixedToText(bug.Frequency - 5, 3));
  // The bug stands in the middle of the 1000 points.
  EXPECT_TRUE(WaitUntil([&] { return std::abs(ListenPeak() - 500) <= 10; }));
}

TEST_F(ResultPanelsTest, AnotherClickStopsTheListeningBeforeTheNextStarts) {
  testsupport::LeftClick(*PanelAt(433.92));
  const std::shared_ptr<SweepFFTThread> first = Frame().ListenThread;
  ASSERT_TRUE(first);
  ResultPanel& other = *PanelAt(1400);
  testsupport::LeftClick(other);
  ASSERT_TRUE(Frame().ListenThread);
  EXPECT_NE(Frame().ListenThread, first);
  // The first was stopped by the screen (its end handler cleared), not
  // left running beside the second.
  EXPECT_FALSE(first->HasOnTerminate());
  EXPECT_TRUE(testsupport::PumpUntil([&] { return first->Finished(); }, 60000));
  EXPECT_FALSE(Frame().ListenThread->Finished());
  EXPECT_DOUBLE_EQ(Tuning->CenterFrequency, other.Frequency * 1e6);
  EXPECT_EQ(MeasureState.load(), 0);
}

TEST_F(ResultPanelsTest, TheOutputBlinksWhileTheAlarmStands) {
  std::vector<int> flags;
  for (int tick = 0; tick < 4; ++tick) {
    Frame().OnUsbTimer();
    flags.push_back(simtest::Library().State().mux_flags);
  }
  EXPECT_EQ(flags[0], flags[2]);
  EXPECT_EQ(flags[1], flags[3]);
  EXPECT_NE(flags[0], flags[1]);
  EXPECT_TRUE(DeviceOk.load());
}

TEST_F(ResultPanelsTest, StopReturnsToIdleAndTheNextStartScansAfresh) {
  testsupport::LeftClick(*PanelAt(433.92));
  PressStartStop();  // Stop
  EXPECT_FALSE(Frame().ListenThread);
  EXPECT_FALSE(Frame().Running);
  EXPECT_FALSE(Frame().Alarm);
  EXPECT_EQ(Caption(), "Start");
  EXPECT_TRUE(Panels().empty());
  EXPECT_FALSE(scrollBox_->isVisible());
  EXPECT_TRUE(Frame().UsbTimer->Enabled());
  EXPECT_EQ(Frame().MainDisplay->DigBuffer, Frame().ResultBuffer.get());
  EXPECT_EQ(Frame().SoundDisplay->DigBuffer, Frame().SoundBuffer.get());

  const std::shared_ptr<DigitalBuffer> before = Frame().ResultBuffer;
  PressStartStop();  // Start
  ASSERT_TRUE(Frame().ScanThread);
  EXPECT_NE(Frame().ResultBuffer, before);
  // Back on the recorded sound and its spectrum, cleared.
  EXPECT_EQ(Frame().SoundDisplay->DigBuffer, Frame().SoundBuffer.get());
  EXPECT_EQ(Frame().SoundDisplay->Buffer, nullptr);
  EXPECT_EQ(Frame().SoundDisplay->Row, 1u);
  EXPECT_EQ(Frame().SoundBuffer->Get(1, 100), 0.0f);
  ASSERT_TRUE(WaitForCycleEnd());
  EXPECT_EQ(Panels().size(), 5u);
}

}  // namespace
}  // namespace searchtest
