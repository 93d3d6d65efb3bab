// The service test screen against the simulated instrument: each button's
// test starts, shows its displays and stops; the panels reach the
// instrument; a failing worker clears the link.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <mutex>

#include "src/display/c_cap.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/services/iniservice.h"
#include "src/services/log.h"
#include "tests/service/testframe_fixture.h"
#include "tests/sim/sim_library.h"

namespace servicetest {
namespace {

using Strings = std::vector<std::string>;

TEST_F(TestFrameTest, AdDisplaysShowTheSixInputsUntilStopped) {
  // The handler is called directly rather than through its button.
  frame_->OnADDisplaysButClick();
  EXPECT_EQ(MeasureState, 1);
  EXPECT_EQ(ShownTitles(), (Strings{"AD-0", "AD-1", "AD-2", "AD-3", "AD-4", "AD-5"}));
  ASSERT_TRUE(frame_->ADThread);
  // Input 3 carries the supply byte.
  ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[3]->Values[249] == 172.0f; }));
  frame_->StopAll();
  EXPECT_FALSE(frame_->ADThread);
  EXPECT_EQ(Displays->Count(), 0);
  EXPECT_FALSE(frame_->TestDisplays[0]);
  // Stopping keeps MeasureState at 1, while the sweep A-mode and FFT tests go back to 0 when
  // stopped.
  EXPECT_EQ(MeasureState, 1);
}

TEST_F(TestFrameTest, FilterCheckShowsTheFiveFiltersAndFollowsThePanel) {
  frame_->OnZFFilterButClick();
  EXPECT_EQ(MeasureState, 3);
  EXPECT_FALSE(filter_->isHidden());
  EXPECT_EQ(ShownTitles(), (Strings{"Fi0  Total", "Fi1  2 MHz", "Fi2  250 kHz", "Fi3  150 kHz", "Fi4  50 kHz"}));
  ASSERT_TRUE(frame_->FilterThread);
  // The check starts from 1.7 MHz; choosing RB3 below restarts it on 10.2 to 11.2 MHz, a 1 MHz
  // range around 10.7 MHz.
  EXPECT_EQ(frame_->FilterThread->StartFrequency, 1.7e6);
  // Every filter lets the test generator through at 10.7 MHz.
  ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[4]->Values[125] > 100; }));

  filter_->RB3->setChecked(true);
  filter_->OnRBSweepClick();
  ASSERT_TRUE(frame_->FilterThread);
  EXPECT_EQ(frame_->FilterThread->StartFrequency, 10.2e6);
  EXPECT_EQ(frame_->FilterThread->StopFrequency, 11.2e6);
  EXPECT_EQ(frame_->FilterThread->Module, 0);
  // Changing the modulation alters Module on the running worker, and the five displays stay.
  filter_->RBModAudio->setChecked(true);
  filter_->OnRBModulClick();
  EXPECT_EQ(frame_->FilterThread->Module, 1);
  EXPECT_EQ(MeasureState, 3);
  EXPECT_EQ(Displays->Count(), 5);
  frame_->StopAll();
  EXPECT_TRUE(filter_->isHidden());
}

TEST_F(TestFrameTest, SweepAModeZoomsWithTheWheelAndStops) {
  frame_->OnSweepAModeButClick();
  EXPECT_EQ(MeasureState, 5);
  EXPECT_FALSE(sweepA_->isHidden());
  EXPECT_EQ(ShownTitles(), Strings{"Sweep A-Mode"});
  // The axis starts with the swept range.
  EXPECT_EQ(frame_->TestDisplays[0]->Texts().Start, "18.300");
  EXPECT_EQ(frame_->TestDisplays[0]->Texts().Stop, "36.300");
  ASSERT_TRUE(frame_->SweepAThread);
  ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[0]->Values[499] > 0; }));

  frame_->OnWheel(-120);  // towards the user: zoom in
  // Zooming in scales the span by 0.66: the axis shows 18.300 to 36.300, an 18 MHz span, and 18 ×
  // 0.66 = 11.88.
  EXPECT_EQ(sweepA_->SpanEdit->text(), "11.88");
  // The worker clears RetuneRequest once it has taken the new range, so the values read next are
  // the applied ones.
  ASSERT_TRUE(WaitUntil([&] { return !frame_->SweepAThread->RetuneRequest.load(); }));
  {
    std::lock_guard lock(*DeviceLock);
    // The centre of 18.3 and 36.3 MHz is 27.3 MHz, and half of 11.88 MHz is 5.94, so the sweep
    // starts at 21.36 MHz, the Start text checked below.
    EXPECT_NEAR(frame_->SweepAThread->StartFrequency, 27.3e6 - 5.94e6, 1.0);
    // The step is the span over 500 points, one per buffer value: 11.88 MHz × 0.002 = 23.76 kHz.
    EXPECT_NEAR(frame_->SweepAThread->StepFrequency, 11.88e6 * 0.002, 1e-3);
  }
  EXPECT_EQ(frame_->TestDisplays[0]->Texts().Start, "21.360");

  frame_->StopAll();
  EXPECT_FALSE(frame_->SweepAThread);
  EXPECT_TRUE(sweepA_->isHidden());
  EXPECT_EQ(MeasureState, 0);
}

TEST_F(TestFrameTest, SweepAPanelZoomStopsAtItsLimits) {
  struct ZoomCase {
    const char* span;
    bool zoomIn;
    const char* expected;
  };
  // The span stays between 1 and 18: zooming in from 1.4 gives 1.4 × 0.66 = 0.924, raised to 1,
  // and zooming out from 15 is capped at 18.
  const ZoomCase cases[] = {{"1.4", true, "1"}, {"1", true, "1"}, {"15", false, "18"}, {"18", false, "18"}};
  for (const ZoomCase& c : cases) {
    sweepA_->SpanEdit->setText(c.span);
    sweepA_->OnZoomButClick(c.zoomIn);
    EXPECT_EQ(sweepA_->SpanEdit->text().toStdString(), c.expected) << c.span;
  }
}

TEST_F(TestFrameTest, SweepAFilterButtonsSetBothSwitches) {
  sweepA_->CBF[1]->click();
  // One filter button sets both switch codes to its number; after the next button only the first
  // code is checked.
  EXPECT_EQ(Sim().filter_code[0], 1);
  EXPECT_EQ(Sim().filter_code[1], 1);
  sweepA_->CBF[4]->click();
  EXPECT_EQ(Sim().filter_code[0], 4);
}

TEST_F(TestFrameTest, SweepAllShowsOnePllSweepUntilTheNextButton) {
  frame_->OnSweepAllButClick();
  EXPECT_EQ(MeasureState, 6);
  EXPECT_EQ(ShownTitles(), Strings{"Sweep All"});
  // There is no waiting: the sweep has run and filled buffer 0 by the time the handler returns.
  EXPECT_GT(Peak(0), 0.0f);
  EXPECT_TRUE(DeviceOk);
  frame_->OnDDSTestButClick();
  EXPECT_EQ(MeasureState, 2);
  EXPECT_EQ(Displays->Count(), 0);
  // Another button removes the sweep's display and frees its slot.
  EXPECT_FALSE(frame_->TestDisplays[0]);
}

TEST_F(TestFrameTest, FftTestRecordsAndShowsItsSpectrum) {
  // Preset so the check can see the FFT test clear it.
  TestTonesStored = true;
  frame_->OnFFTTestButClick();
  EXPECT_EQ(MeasureState, 9);
  EXPECT_EQ(ShownTitles(), (Strings{"FFT Test", "Scope"}));
  EXPECT_FALSE(TestTonesStored);
  ASSERT_TRUE(frame_->FFTThread);
  // Waits until scope value 1023 is set and the spectrum's MaxLevel reaches 220.
  ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[1]->Values[1023] != 0 && frame_->Buffers[0]->MaxLevel >= 220; }));
  frame_->StopAll();
  EXPECT_FALSE(frame_->FFTThread);
  EXPECT_EQ(MeasureState, 0);
}

TEST_F(TestFrameTest, TestToneFadesInAndOut) {
  std::vector<std::uint16_t> tone(1024);
  TTestFrame::MakeTestTone(tone.data(), 1024, 3300);
  // Samples are read high byte first in memory, so 0x7F, 0xFF at both ends is 32767, the midpoint
  // that the deviation is measured from.
  const auto bytes = reinterpret_cast<const std::uint8_t*>(tone.data());
  EXPECT_EQ(bytes[0], 0x7F);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2 * 1023], 0x7F);
  EXPECT_EQ(bytes[2 * 1023 + 1], 0xFF);
  const auto deviation = [&](int i) { return std::abs((bytes[2 * i] << 8 | bytes[2 * i + 1]) - 32767); };
  int peakInFade = 0, peakInMiddle = 0;
  for (int i = 0; i < 15; ++i) peakInFade = std::max(peakInFade, deviation(i));
  for (int i = 400; i < 420; ++i) peakInMiddle = std::max(peakInMiddle, deviation(i));
  // The first 15 samples stay within a fifth of full swing, 32760 / 5 = 6552, while samples 400 to
  // 419 exceed 28000.
  EXPECT_LT(peakInFade, 32760 / 5);
  EXPECT_GT(peakInMiddle, 28000);
  std::vector<std::uint16_t> silence(16, 1);
  // With a third argument of 0, every sample becomes 0, overwriting the 1s, rather than the 32767
  // midpoint.
  TTestFrame::MakeTestTone(silence.data(), 16, 0);
  EXPECT_EQ(silence, std::vector<std::uint16_t>(16, 0));
}

TEST_F(TestFrameTest, DdsPanelSendsTheCheckedChannelsAndKeepsThem) {
  frame_->OnDDSTestButClick();
  EXPECT_EQ(MeasureState, 2);
  EXPECT_FALSE(dds_->isHidden());
  dds_->Edits[2]->setText("10.7");
  dds_->Edits[4]->setText("27.3");
  dds_->Edit7->setText("5100");
  dds_->CheckBoxes[4]->setChecked(true);
  // The click runs the update, which sends only the checked channels 2 and 4; channel 3 stays at 0
  // Hz.
  dds_->CheckBoxes[2]->click();  // runs the update
  EXPECT_NEAR(Sim().dds_frequency[2], 10.7e6, 1.0);
  EXPECT_NEAR(Sim().dds_frequency[4], 27.3e6, 1.0);
  EXPECT_EQ(Sim().dds_frequency[3], 0.0);
  // The PLL receives the VCO value over 256: 5100 MHz / 256 = 19.921875 MHz.
  EXPECT_NEAR(Sim().pll_frequency, 5100e6 / 256, 1.0);
  EXPECT_NEAR(Ini->GetTestDds(2), 10.7e6, 1.0);
  EXPECT_TRUE(Ini->GetTestDdsOn(2));
  EXPECT_FALSE(Ini->GetTestDdsOn(3));

  // A new panel loads the stored values and sends nothing.
  const std::uint32_t calls = Sim().calls;
  // The new panel fills its fields from Ini when it is constructed.
  TDDSUserFrame loaded(nullptr);
  EXPECT_TRUE(loaded.CheckBoxes[2]->isChecked());
  EXPECT_EQ(loaded.Edits[2]->text(), "10.7");
  // Kept through a single-precision float: 5100000256 Hz.
  EXPECT_NEAR(loaded.Edit7->text().toDouble(), 5100.0, 0.001);
  EXPECT_EQ(Sim().calls, calls);
}

TEST_F(TestFrameTest, DdsPanelReportsATextThatIsNoFrequency) {
  // The panel's update is called without the DDS test running; the error box quotes the unreadable
  // text in single quotes.
  dds_->Edits[2]->setText("ten");
  dds_->CheckBoxes[2]->setChecked(true);
  dds_->OnDDSUpdate();
  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_[0].find("'ten'"), std::string::npos);
}

TEST_F(TestFrameTest, AudioPanelDrivesTheSoundModule) {
  frame_->OnAudioTestButClick();
  EXPECT_EQ(MeasureState, 7);
  EXPECT_FALSE(audio_->isHidden());
  EXPECT_EQ(audio_->InfoLabel->text(), "0");
  audio_->CB[6]->click();  // the amplifier on, every speaker off
  EXPECT_EQ(Sim().front_end_outputs, 0x7F);
  audio_->CB[0]->click();  // speaker 1 on
  // Turning speaker 1 on clears bit 0: 0x7F becomes 0x7E.
  EXPECT_EQ(Sim().front_end_outputs, 0x7E);
  audio_->TB1->setValue(200);
  // The sound module gets the slider value shifted right by 2, so 200 becomes 50.
  EXPECT_EQ(Sim().volume, 200 >> 2);
  EXPECT_TRUE(boxes_.empty());

  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  audio_->TB1->setValue(100);
  ASSERT_EQ(boxes_.size(), 1u);
  // A failing volume call shows one box, with caption ERROR and the failed call's name as text,
  // joined as the fixture records them.
  EXPECT_EQ(boxes_[0], "ERROR: SetSoundProcVolume");
}

TEST_F(TestFrameTest, VideoTestKeepsItsCaptureUntilAnotherButton) {
  frame_->OnVideoTestButClick();
  EXPECT_EQ(MeasureState, 8);
  ASSERT_TRUE(frame_->Capture);
  TCap* capture = frame_->Capture.get();
  frame_->OnVideoTestButClick();
  // A second click of the same button keeps the capture object; only another button frees it.
  EXPECT_EQ(frame_->Capture.get(), capture);
  frame_->OnAudioTestButClick();
  EXPECT_FALSE(frame_->Capture);
  EXPECT_EQ(MeasureState, 7);
}

TEST_F(TestFrameTest, LogListButtonShowsAndHidesTheLog) {
  WriteLog("first line", false);
  WriteLog("second line", false);
  frame_->OnShowHideLogListButClick();
  EXPECT_FALSE(logList_.isHidden());
  // Showing the list fills it with the log's lines, last line last.
  ASSERT_EQ(logList_.count(), 2);
  EXPECT_EQ(logList_.item(1)->text(), "second line");
  frame_->OnShowHideLogListButClick();
  EXPECT_TRUE(logList_.isHidden());
}

TEST_F(TestFrameTest, WithoutLinkTheMeasuringButtonsDoNothing) {
  frame_->OnDDSTestButClick();
  DeviceOk = false;
  frame_->OnADDisplaysButClick();
  frame_->OnZFFilterButClick();
  // Without the link, the AD and filter buttons change nothing, leaving the DDS test's state 2.
  EXPECT_EQ(MeasureState, 2);
  EXPECT_FALSE(frame_->ADThread);
  EXPECT_FALSE(frame_->FilterThread);
  // The others still stop what runs and write their state.
  frame_->OnSweepAModeButClick();
  EXPECT_EQ(MeasureState, 5);
  EXPECT_FALSE(frame_->SweepAThread);
  EXPECT_TRUE(dds_->isHidden());
}

TEST_F(TestFrameTest, FailingWorkerClearsTheLinkAndItsDisplays) {
  frame_->OnADDisplaysButClick();
  ASSERT_TRUE(WaitUntil([&] { return frame_->Buffers[3]->Values[249] == 172.0f; }));
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  // The worker ends on its own after unplugging. The screen then clears the link and its displays,
  // but MeasureState stays 1.
  ASSERT_TRUE(WaitUntil([&] { return !frame_->ADThread; }));
  EXPECT_FALSE(DeviceOk);
  EXPECT_EQ(Displays->Count(), 0);
  EXPECT_EQ(MeasureState, 1);
}

}  // namespace
}  // namespace servicetest
