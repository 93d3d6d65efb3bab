// The service test screen when the instrument fails under it, driven through
// its buttons as a technician would: the A-mode sweep's preparation, each
// step of the sweep-all chain, a filter slot that cannot be read and a DDS
// panel call. A failed hardware step clears the link, stops what follows it
// and leaves nothing on screen that looks like a result.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "src/display/display_list.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_filterrecord.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/iniservice.h"
#include "tests/service/testframe_fixture.h"
#include "tests/sim/sim_library.h"

namespace servicetest {
namespace {

// A simulator fault switched on for one case.
struct Fault {
  const char* name;
  double value;
};

// Places in the screen's button row (Button2 "DDS Tests" is place 1).
constexpr int kDdsTestsButton = 1, kZfFilterButton = 2, kSweepAModeButton = 5, kSweepAllButton = 6;

class TestFrameFailureTest : public TestFrameTest {
 protected:
  void Click(int button) { frame_->Buttons[static_cast<std::size_t>(button)]->click(); }

  void SwitchOn(const Fault& fault) {
    ASSERT_EQ(simtest::Library().SetFault(fault.name, fault.value), 1) << fault.name;
  }

  // Back to a working instrument and link for the next case.
  void Recover() {
    for (const Fault& off : {Fault{"unplug_after_calls", 0}, Fault{"unplugged", 0}, Fault{"refused_command", 0},
                             Fault{"unreadable_slot", -1}, Fault{"parin_timeout", 0}})
      SwitchOn(off);
    DeviceOk = true;
  }

  // Nothing of a test left: no display shown or kept, no buffer.
  void ExpectNoTestLeft() const {
    EXPECT_EQ(Displays->Count(), 0);
    for (int slot = 0; slot < TTestFrame::kSlots; ++slot) {
      EXPECT_FALSE(frame_->TestDisplays[static_cast<std::size_t>(slot)]) << slot;
      EXPECT_FALSE(frame_->Buffers[static_cast<std::size_t>(slot)]) << slot;
    }
  }
};

// --- Sweep A-Mode ------------------------------------------------------------------

TEST_F(TestFrameFailureTest, FailedSweepAPreparationClearsTheLinkAndStartsNothing) {
  const Fault cases[] = {
      {"refused_command", 11},     // the DDS resets
      {"unplug_after_calls", 2},   // gone after the two resets: the filter switch
  };
  for (const Fault& fault : cases) {
    SCOPED_TRACE(fault.name);
    SwitchOn(fault);
    Click(kSweepAModeButton);
    EXPECT_FALSE(DeviceOk);
    EXPECT_FALSE(frame_->SweepAThread);
    ExpectNoTestLeft();
    EXPECT_TRUE(sweepA_->isHidden());
    EXPECT_EQ(MeasureState, 0);
    // The wheel no longer zooms a sweep that never started.
    const QString span = sweepA_->SpanEdit->text();
    frame_->OnWheel(-120);
    EXPECT_EQ(sweepA_->SpanEdit->text(), span);
    Recover();
  }
  // With the instrument back, the same button starts the sweep.
  Click(kSweepAModeButton);
  EXPECT_TRUE(frame_->SweepAThread);
  EXPECT_TRUE(DeviceOk);
}

// --- Sweep All ---------------------------------------------------------------------

constexpr int kAttenuatorBefore = 9;
constexpr double kPllBefore = 20e6;

struct ChainCase {
  const char* step;
  Fault fault;
  bool reachesAttenuator;  // the chain got as far as setting the attenuator to 0
};

TEST_F(TestFrameFailureTest, FailedSweepAllStepEndsTheChainWithoutACurve) {
  const ChainCase cases[] = {
      {"filter presets", {"unplugged", 1}, false},
      {"analog channel", {"refused_command", 2}, false},
      {"command 19", {"refused_command", 19}, false},
      {"command 17", {"refused_command", 17}, false},
      {"DDS 4", {"refused_command", 11}, false},
      {"PLL sweep", {"refused_command", 23}, true},
      {"retune", {"refused_command", 24}, true},
      {"sweep reply", {"parin_timeout", 1}, true},  // last: its reply stays queued
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.step);
    {
      std::lock_guard lock(*DeviceLock);
      ASSERT_TRUE(Hardware->SetAttenuator(kAttenuatorBefore));
      ASSERT_TRUE(Hardware->SetFrequency32(kPllBefore));
    }
    SwitchOn(c.fault);
    Click(kSweepAllButton);
    EXPECT_FALSE(DeviceOk);
    EXPECT_FALSE(frame_->Busy());
    EXPECT_EQ(MeasureState, 6);
    ExpectNoTestLeft();
    // The steps after the failed one were not taken.
    EXPECT_EQ(Sim().attenuator_step, c.reachesAttenuator ? 0 : kAttenuatorBefore);
    EXPECT_NEAR(Sim().pll_frequency, kPllBefore, 1.0);
    Recover();
  }
  // The next button finds nothing left of the failed test.
  Click(kDdsTestsButton);
  EXPECT_EQ(MeasureState, 2);
  ExpectNoTestLeft();
}

// The main window stops the screen's test when the screen is left. A stop
// that comes in while the chain lets messages run (the oscillator's tuning)
// ends the chain there: nothing is written into the freed curve, nothing
// more reaches the instrument, and the link stands.
TEST_F(TestFrameFailureTest, StopInsideTheSweepAllChainEndsIt) {
  {
    std::lock_guard lock(*DeviceLock);
    ASSERT_TRUE(Hardware->SetFrequency32(kPllBefore));
  }
  bool stopped = false;
  std::function<void()> stopOnceShown = [&] {
    if (!frame_->Buffers[0]) return QTimer::singleShot(0, stopOnceShown);
    frame_->StopAll();
    stopped = true;
  };
  QTimer::singleShot(0, stopOnceShown);
  Click(kSweepAllButton);
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(DeviceOk);
  ExpectNoTestLeft();
  EXPECT_NEAR(Sim().pll_frequency, kPllBefore, 1.0);  // not retuned after the stop
}

// --- the filter panel ---------------------------------------------------------------

TEST_F(TestFrameFailureTest, UnreadableSlotKeepsTheFilesBeforeItAndTouchesNoOther) {
  FilterRecord record{};
  for (int slot = 0; slot < TFilterUserFrame::kSlots; ++slot) {
    record.Settings.FirstGroup[0] = static_cast<std::uint8_t>(20 + slot);
    record.AdjustmentResults[8] = static_cast<std::uint8_t>(40 + slot);
    std::lock_guard lock(*DeviceLock);
    ASSERT_TRUE(Hardware->StoreFilterSlot(static_cast<std::uint8_t>(slot), record));
  }
  // A file of an earlier copy for a slot behind the unreadable one.
  const std::string earlier(kFilterRecordBytes, '\x5A');
  folder_.WriteFile(TFilterUserFrame::FileName(4), earlier);

  Click(kZfFilterButton);  // the panel comes with the filter check
  ASSERT_FALSE(filter_->isHidden());
  SwitchOn({"unreadable_slot", 3});
  filter_->Button1->click();  // "Save Filter from PIC"

  EXPECT_FALSE(DeviceOk);
  for (int slot = 0; slot < 3; ++slot) {
    const std::string bytes = folder_.ReadFile(TFilterUserFrame::FileName(slot));
    ASSERT_EQ(bytes.size(), kFilterRecordBytes) << slot;
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 20 + slot);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[17]), 40 + slot);
    EXPECT_EQ(bytes.substr(kFilterSlotBytes), std::string(kFilterRecordBytes - kFilterSlotBytes, '\0'));
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.File(TFilterUserFrame::FileName(3))));
  EXPECT_FALSE(std::filesystem::exists(folder_.File(TFilterUserFrame::FileName(5))));
  EXPECT_EQ(folder_.ReadFile(TFilterUserFrame::FileName(4)), earlier);
  EXPECT_TRUE(boxes_.empty());
}

// --- the DDS panel -------------------------------------------------------------------

struct DdsCase {
  const char* call;
  int refusedCommand;
  bool channelsSent;  // the channels went out before the failing call
};

TEST_F(TestFrameFailureTest, FailedDdsPanelCallClearsTheLinkAndSkipsTheRest) {
  const DdsCase cases[] = {
      {"DDS channel", 11, false},
      {"command 17", 17, true},
      {"VCO", 18, true},
  };
  for (const DdsCase& c : cases) {
    SCOPED_TRACE(c.call);
    Click(kDdsTestsButton);
    ASSERT_FALSE(dds_->isHidden());
    const SimState before = Sim();
    for (int channel = 0; channel < TDDSUserFrame::kChannels; ++channel)
      dds_->CheckBoxes[static_cast<std::size_t>(channel)]->setChecked(false);
    dds_->Edits[2]->setText("10.6");
    dds_->CheckBoxes[2]->setChecked(true);
    dds_->Edits[4]->setText("27.2");
    dds_->CheckBoxes[4]->setChecked(true);
    dds_->Edit7->setText("5050");
    SwitchOn({"refused_command", static_cast<double>(c.refusedCommand)});
    dds_->Button1->click();  // "Update"

    EXPECT_FALSE(DeviceOk);
    EXPECT_EQ(Sim().pll_frequency, before.pll_frequency);
    if (c.channelsSent) {
      EXPECT_NEAR(Sim().dds_frequency[2], 10.6e6, 1.0);
      EXPECT_NEAR(Sim().dds_frequency[4], 27.2e6, 1.0);
    } else {
      for (int channel = 0; channel < TDDSUserFrame::kChannels; ++channel)
        EXPECT_EQ(Sim().dds_frequency[channel], before.dds_frequency[channel]) << channel;
    }
    // The operator's values are kept all the same.
    EXPECT_NEAR(Ini->GetTestDds(2), 10.6e6, 1.0);
    EXPECT_TRUE(Ini->GetTestDdsOn(4));
    EXPECT_NEAR(Ini->GetTestMainVcoFreq(), 5050e6, 1000.0);

    // Nothing more reaches the instrument until the link is back.
    SwitchOn({"refused_command", 0});
    const std::uint32_t calls = Sim().calls;
    dds_->Button1->click();
    EXPECT_EQ(Sim().calls, calls);
    Recover();
  }
}

}  // namespace
}  // namespace servicetest
