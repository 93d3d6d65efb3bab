// The fingerprint comparison screen: the chain of four passes, its comparison
// with a file, a second Start and Leave while it measures.
#include <algorithm>
#include <fstream>
#include <mutex>

#include "platform/core/thread.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_bargraph.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_finger.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "src/search/finger_screen_parts.h"
#include "src/search/search_button_panel.h"
#include "tests/finger_view/finger_fixture.h"
#include "tests/sim/sim_library.h"

namespace fingertest {
namespace {

class FingerCompareScreenTest : public FingerScreenTest {
 protected:
  TUFingerCompareFrame& Compare() const { return *compare_; }
  // Start, then waits until the four passes have ended.
  bool Measure() {
    Click(*Compare().Panel1);
    if (!Compare().Measuring()) return false;
    return WaitUntil([&] { return !Compare().Measuring(); });
  }
  // The bins of row 4 (the marks) that are set.
  static std::vector<int> Marked(const DigitalBuffer& rows) {
    std::vector<int> bins;
    // Count bounds the scan, so the bins come back in ascending order and callers can read front()
    // and back() as the two ends of a marked run.
    for (int i = 0; i < static_cast<int>(rows.Count); ++i)
      if (rows.Rows[4][i] > 0) bins.push_back(i);
    return bins;
  }
};

TEST_F(FingerCompareScreenTest, TheChainMeasuresTwoGigahertzAndThenOffersTheComparison) {
  Compare().Enter();
  // Entering registers the screen's two displays (analog and digital), and the comparison panel
  // stays hidden until a measurement exists.
  EXPECT_EQ(Displays->Count(), 2);
  EXPECT_TRUE(Compare().Panel2->isHidden());
  ASSERT_TRUE(Measure());
  EXPECT_FALSE(Compare().Panel2->isHidden());
  // The chain has ended, so PassCount and both bars hold their final value of 2.
  EXPECT_EQ(Compare().PassCount, 2);
  EXPECT_EQ(Compare().Bars->Analog->Value, 2u);
  EXPECT_EQ(Compare().Bars->Digital->Value, 2u);
  EXPECT_TRUE(DeviceOk);
  const FingerBufferBase& measured = *Compare().Measurement;
  // The recording test puts 1 GHz at analog bin 10000, so 2 GHz ends at bin 20000. Every bin below
  // it was swept and is nonzero, and every bin from 20000 up to kAnalogBins stays zero. The
  // digital profile stops the same way at bin 4000.
  EXPECT_EQ(std::count(measured.Analog.get(), measured.Analog.get() + 20000, 0), 0);
  EXPECT_EQ(std::count(measured.Analog.get() + 20000, measured.Analog.get() + finger::kAnalogBins, 0),
            finger::kAnalogBins - 20000);
  EXPECT_EQ(std::count(measured.Digital.get() + 4000, measured.Digital.get() + finger::kDigitalBins, 0),
            finger::kDigitalBins - 4000);
}

TEST_F(FingerCompareScreenTest, ComparingWithAFileMarksTheNewSendersOverTheirWholeRuns) {
  Compare().Enter();
  ASSERT_TRUE(Measure());
  // Saves the quiet measurement so it can serve as the stored side once the senders are switched
  // on and measured again.
  const std::string before = folder_.File("before.fng");
  ASSERT_TRUE(Compare().Measurement->SaveToFile(before));
  SwitchSendersOn();
  ASSERT_TRUE(Measure());
  // Queues the answer for the open dialog that Panel2 raises. The single request must start in the
  // Finger folder.
  fileAnswers_.push_back(before);
  Click(*Compare().Panel2);
  ASSERT_EQ(fileRequests_.size(), 1u);
  EXPECT_EQ(fileRequests_[0].InitialDir, FingerFolder());

  // The displays stop at the measured range, 20000 analog and 4000 digital bins, rather than
  // showing the full profiles.
  EXPECT_EQ(Compare().AnalogDisplay->LastIndex, 20000);
  EXPECT_EQ(Compare().DigitalDisplay->LastIndex, 4000);
  EXPECT_EQ(Compare().AnalogDisplay->Commands->Count(), 3);
  EXPECT_EQ(Compare().DigitalDisplay->Commands->Count(), 3);
  const std::vector<int> analog = Marked(*Compare().AnalogScan);
  ASSERT_FALSE(analog.empty());
  // More than two marked bins shows that this screen keeps the whole run instead of reducing it to
  // its middle.
  EXPECT_GT(analog.size(), 2u);  // a run, not its middle
  // kNewCarrierMHz 1234.56 at 10 bins per MHz lands near bin 12345, so the tolerance of 12 bins
  // allows 1.2 MHz. The phone at 1890 MHz and 2 digital bins per MHz lands near 3780, where 6 bins
  // allow 3 MHz.
  EXPECT_LE(std::abs(analog.front() - 12345), 12);
  EXPECT_LE(std::abs(analog.back() - 12345), 12);
  const std::vector<int> digital = Marked(*Compare().DigitalScan);
  ASSERT_FALSE(digital.empty());
  EXPECT_LE(std::abs(digital.front() - 3780), 6);
  EXPECT_LE(std::abs(digital.back() - 3780), 6);
  EXPECT_FALSE(Compare().Bars->Analog->Visible);
}

TEST_F(FingerCompareScreenTest, AFileOfAnotherSizeComparesNothingButHidesTheBars) {
  Compare().Enter();
  ASSERT_TRUE(Measure());
  const std::string wrong = folder_.File("short.fng");
  // Writes a file one byte shorter than a saved measurement, so loading must refuse it by size
  // alone.
  std::ofstream(wrong, std::ios::binary) << std::string(FingerBufferBase::kFileSize - 1, '\x50');
  fileAnswers_.push_back(wrong);
  Click(*Compare().Panel2);
  // A refused file leaves the display at its full range, with no commands and no marks, yet both
  // bars are hidden all the same.
  EXPECT_EQ(Compare().AnalogDisplay->LastIndex, finger::kAnalogBins);
  EXPECT_EQ(Compare().AnalogDisplay->Commands->Count(), 0);
  EXPECT_TRUE(Marked(*Compare().AnalogScan).empty());
  EXPECT_FALSE(Compare().Bars->Analog->Visible);
  EXPECT_FALSE(Compare().Bars->Digital->Visible);
}

TEST_F(FingerCompareScreenTest, ASecondStartWhileMeasuringIsIgnored) {
  Compare().Enter();
  {
    // The first pass is held at its start while Start is pressed again.
    std::lock_guard lock(*DeviceLock);
    Click(*Compare().Panel1);
    ASSERT_TRUE(Compare().Measuring());
    const FingerAnalogThread* first = Compare().AnalogPassThread.get();
    Click(*Compare().Panel1);
    // The second Start must leave the running pass thread in place rather than start or replace
    // one.
    EXPECT_EQ(Compare().AnalogPassThread.get(), first);
    EXPECT_EQ(Compare().PassCount, 0);
  }
  // Releasing the lock lets the single chain run to its end with the same two passes as an
  // undisturbed run.
  ASSERT_TRUE(WaitUntil([&] { return !Compare().Measuring(); }));
  EXPECT_EQ(Compare().PassCount, 2);
  EXPECT_FALSE(Compare().Panel2->isHidden());
  EXPECT_TRUE(DeviceOk);
}

TEST_F(FingerCompareScreenTest, APassThatFailsClearsTheLinkAndStartsNoFurtherPass) {
  Compare().Enter();
  const std::uint32_t digitalBar = Compare().Bars->Digital->Value;
  {
    // The first pass is held at its start while the instrument goes away.
    std::lock_guard lock(*DeviceLock);
    Click(*Compare().Panel1);
    ASSERT_TRUE(Compare().Measuring());
    // The fault is set while the pass is still blocked, so the pass meets it as soon as it gets
    // the device.
    simtest::Library().SetFault("unplugged", 1);
  }
  ASSERT_TRUE(WaitUntil([&] { return !Compare().Measuring(); }));
  EXPECT_FALSE(DeviceOk);
  EXPECT_EQ(Compare().PassCount, 0);
  // Only the analog bar moved, to 1. The digital bar keeps its value from before Start because no
  // later pass ran.
  EXPECT_EQ(Compare().Bars->Analog->Value, 1u);
  EXPECT_EQ(Compare().Bars->Digital->Value, digitalBar);
  EXPECT_TRUE(Compare().Panel2->isHidden());
  // Every worker thread has to exit after the failure; none is left waiting for a pass that will
  // not come.
  EXPECT_TRUE(WaitUntil([] { return platform::Thread::LiveCount() == 0; }));
}

TEST_F(FingerCompareScreenTest, LeaveStopsTheChainAndEnterKeepsItStopped) {
  Compare().Enter();
  {
    std::lock_guard lock(*DeviceLock);
    Click(*Compare().Panel1);
    ASSERT_TRUE(Compare().Measuring());
  }
  // Leave runs while the pass is blocked on nothing, because the lock was released, and it must
  // stop the chain and unregister both displays.
  Compare().Leave();
  EXPECT_FALSE(Compare().Measuring());
  EXPECT_EQ(Displays->Count(), 0);
  EXPECT_TRUE(DeviceOk);
  // Entering again must not restart the chain. With no finished measurement the comparison panel
  // stays hidden and the bars reappear.
  Compare().Enter();
  EXPECT_FALSE(Compare().Measuring());
  EXPECT_TRUE(Compare().Panel2->isHidden());
  EXPECT_TRUE(Compare().Bars->Analog->Visible);
}

}  // namespace
}  // namespace fingertest
