// The wide sweep family against the simulated instrument.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

// Buffers are sized to the grid's bin count, and each bin is 50 kHz wide, so a frequency maps to
// an index by division: 100 MHz is bin 2000 and 1200 MHz is bin 24000.
constexpr int kBins = WideBinGrid::kBins;

class SweepWide : public ThreadsWithSim {
 protected:
  // Attaches the levels buffer and sets the range before Start, so the worker has somewhere to
  // write from its first segment onward.
  std::shared_ptr<SweepWideThread> StartLevels(double start, double stop, double step) {
    PrepareWide();
    auto thread = std::make_shared<SweepWideThread>();
    thread->Levels = std::make_shared<NormalBuffer>(kBins);
    SetWideRange(*thread, start, stop, step);
    Start(thread);
    return thread;
  }
};

// Frequencies and step are in Hz; PrintTo makes gtest print the case readably instead of as raw
// bytes.
struct BinCase {
  double start, stop, step, carrier;
  friend void PrintTo(const BinCase& c, std::ostream* out) {
    *out << c.start << ".." << c.stop << " step " << c.step << " carrier " << c.carrier;
  }
};

class SweepWideBins : public SweepWide, public testing::WithParamInterface<BinCase> {};

TEST_P(SweepWideBins, CarrierLandsInItsFiftyKilohertzBin) {
  const BinCase c = GetParam();
  LoadScene("[transmitter t]\nfrequency = " + std::to_string(c.carrier) + "\nlevel = 40 dB\n");
  auto thread = StartLevels(c.start, c.stop, c.step);
  const NormalBuffer& levels = *thread->Levels;
  // The carrier's bin index: 1200e6 / 50000 = 24000.
  const int bin = static_cast<int>(c.carrier / 50000);
  // Five sweep steps measured in bins: a 1 MHz step covers 20 bins, so near = 100; a 100 kHz step
  // covers 2 bins, so near = 10.
  const int near = static_cast<int>(c.step / 50000) * 5;
  // Waiting on a bin five steps above the carrier shows that the sweep has passed the carrier, not
  // just reached it.
  ASSERT_TRUE(WaitUntil([&] { return levels.Values[bin] > 0 && levels.Values[bin + near] > 0; }));
  // The worker writes the buffer under DeviceLock, so the checks below read it under the same
  // lock.
  std::lock_guard lock(*DeviceLock);
  EXPECT_EQ(PeakIndex(levels.Values.get(), bin - near, bin + near), bin);
  // The carrier must stand more than 40 level units above the bin five steps away.
  EXPECT_GT(levels.Values[bin] - levels.Values[bin + near], 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Steps, SweepWideBins,
                         testing::Values(BinCase{0, 15e9, 1e6, 1200e6},     // below 5 GHz
                                         BinCase{0, 15e9, 1e6, 9800e6},     // above 8.6 GHz
                                         BinCase{1150e6, 1250e6, 1e5, 1200e6},
                                         BinCase{5700e6, 5900e6, 1e5, 5800e6}),
                         [](const testing::TestParamInfo<BinCase>& info) {
                           // Builds a readable case name: carrier 1200e6 with step 1e6 gives
                           // "Carrier1200MHzStep1000kHz".
                           return "Carrier" + std::to_string(static_cast<int>(info.param.carrier / 1e6)) + "MHzStep" +
                                  std::to_string(static_cast<int>(info.param.step / 1e3)) + "kHz";
                         });

// 100 to 1100 MHz at 1 MHz gives 1000 points starting at bin 2000, each filling 20 bins, so bins
// 2000 through 21999 get levels and the neighbours 1999 and 22000 stay zero.
TEST_F(SweepWide, OneSegmentRangeMarksItsSegmentAndFillsTwentyBinsPerPoint) {
  auto thread = StartLevels(100e6, 1100e6, 1e6);
  const NormalBuffer& levels = *thread->Levels;
  ASSERT_TRUE(WaitUntil([&] { return levels.Values[21999] > 0; }));
  std::lock_guard lock(*DeviceLock);
  EXPECT_EQ(levels.MarkStart, 100e6f);
  EXPECT_EQ(levels.MarkStop, 1100e6f);
  EXPECT_EQ(levels.Values[1999], 0.0f);
  EXPECT_EQ(levels.Values[22000], 0.0f);
  for (int point = 0; point < 1000; ++point) {
    const float* bins = &levels.Values[2000 + 20 * point];
    ASSERT_GT(bins[0], 0.0f) << point;
    for (int copy = 1; copy < 20; ++copy) ASSERT_EQ(bins[copy], bins[0]) << point;
  }
}

// The mode goes into FilterMode; each code is the simulated instrument's filter_code expected
// after the sweep at the matching step.
struct FilterCase {
  std::uint8_t filterMode;
  double firstStep, secondStep;
  std::uint8_t firstCode, secondCode;
  friend void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << "mode " << int{c.filterMode} << " steps " << c.firstStep << ", " << c.secondStep;
  }
};

class SweepWideFilters : public SweepWide, public testing::WithParamInterface<FilterCase> {};

TEST_P(SweepWideFilters, StepAndFilterModeChooseTheIfFilter) {
  const FilterCase c = GetParam();
  PrepareWide();
  auto thread = std::make_shared<SweepWideThread>();
  thread->Levels = std::make_shared<NormalBuffer>(kBins);
  thread->FilterMode.store(c.filterMode);
  SetWideRange(*thread, 100e6, 200e6, c.firstStep);
  Start(thread);
  // Bin 2000 is 100 MHz, the start of the first range, so a level there shows the first step's
  // filter is in use.
  ASSERT_TRUE(WaitUntil([&] { return thread->Levels->Values[2000] > 0; }));
  EXPECT_EQ(Sim().filter_code[0], c.firstCode);

  // A segment of 1000 points at 1 MHz reaches 1100 MHz: the second range lies above.
  SetWideRange(*thread, 2000e6, 2100e6, c.secondStep);
  // Bin 40000 is 2000 MHz, the start of the second range.
  ASSERT_TRUE(WaitUntil([&] { return thread->Levels->Values[40000] > 0; }));
  EXPECT_EQ(Sim().filter_code[0], c.secondCode);
  // The worker is stopped before Band is read, so the value cannot change during the check; a step
  // of 1 MHz or more expects band 1, a smaller step expects band 2.
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_EQ(thread->Band, c.secondStep >= 1e6 ? 1u : 2u);
}

// In mode 0, 1 MHz gives code 1 and 100 kHz gives code 2. Mode 2 moves these to 2 and 3. Mode 1
// gives 0 and 1.
INSTANTIATE_TEST_SUITE_P(Modes, SweepWideFilters,
                         testing::Values(FilterCase{0, 1e6, 1e5, 1, 2}, FilterCase{0, 1e5, 1e6, 2, 1},
                                         FilterCase{2, 1e6, 1e5, 2, 3}, FilterCase{1, 1e6, 1e5, 0, 1}),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                           return "Mode" + std::to_string(info.param.filterMode) + "From" +
                                  std::to_string(static_cast<int>(info.param.firstStep / 1e3)) + "kHzTo" +
                                  std::to_string(static_cast<int>(info.param.secondStep / 1e3)) + "kHz";
                         });

// Raises new settings while its first segment is swept and records the mark
// range of every segment written.
class ResetDuringFirstSegment : public SweepWideThread {
 public:
  std::vector<float> WrittenStarts;  // under DeviceLock

 protected:
  // After the first segment has been swept, and only then, this stores a 2000 to 2100 MHz range at
  // 100 kHz and raises SettingsRequest. The swept data is still passed on unchanged, so the base
  // class must drop it itself.
  Swept SweepSegment(double f) override {
    const Swept swept = SweepWideThread::SweepSegment(f);
    if (!raised_) {
      raised_ = true;
      PendingStart.store(2000e6);
      PendingStop.store(2100e6);
      PendingStep.store(1e5);
      RaiseRequest(SettingsRequest);
    }
    return swept;
  }
  void WriteSegment(double f) override {
    SweepWideThread::WriteSegment(f);
    // Records the mark start only after the base write has set it, and takes the lock so the test
    // can read the list concurrently.
    Locked([&] { WrittenStarts.push_back(Levels->MarkStart); });
  }

 private:
  // Ensures the new settings are raised only once, on the first segment.
  bool raised_ = false;
};

TEST_F(SweepWide, SettingsDuringASegmentDropThatSegment) {
  PrepareWide();
  auto thread = std::make_shared<ResetDuringFirstSegment>();
  thread->Levels = std::make_shared<NormalBuffer>(kBins);
  SetWideRange(*thread, 100e6, 200e6, 1e5);
  Start(thread);
  // Two writes show that the new range is being swept repeatedly; each recorded mark start must be
  // the new range's start.
  ASSERT_TRUE(WaitUntil([&] { return thread->WrittenStarts.size() >= 2; }));
  std::lock_guard lock(*DeviceLock);
  for (const float start : thread->WrittenStarts) EXPECT_EQ(start, 2000e6f);
  EXPECT_EQ(thread->Levels->Values[2000], 0.0f);  // the first range never reached the bins
}

// On the air until scene time 100000 s; the test moves the clock past it.
const char* const kSwitchedTransmitter =
    "[transmitter t]\nfrequency = 1200 MHz\nlevel = 40 dB\ninput2 = 0 dB\ninput3 = -10 dB\nstop = 100000 s\n";

// The difference thread fills two rows: row 0 peaks at the carrier's bin 24000, and row 1 lies
// about 40 units below it.
TEST_F(SweepWide, DifferenceSweepsInputTwoAndThreeIntoTheBins) {
  LoadScene(kSwitchedTransmitter);
  PrepareWide();
  auto thread = std::make_shared<SweepWideDiffThread>();
  thread->Channels = std::make_shared<DigitalBuffer>(kBins);
  SetWideRange(*thread, 1150e6, 1250e6, 1e5);
  Start(thread);
  const DigitalBuffer& channels = *thread->Channels;
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[1][24000] > 0; }));
  {
    std::lock_guard lock(*DeviceLock);
    EXPECT_EQ(PeakIndex(channels.Rows[0], 23500, 24500), 24000);
    // Four level bytes per dB: input 3 lies 10 dB below input 2.
    EXPECT_NEAR(channels.Rows[0][24000] - channels.Rows[1][24000], 40.0f, 8.0f);
  }
  // Moves the scene clock to 200000 s, past the transmitter's stop at 100000 s. The carrier bin
  // then falls to a low but nonzero level.
  simtest::Library().AdvanceTime(200000);
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[0][24000] > 0 && channels.Rows[0][24000] < 100; }));
}

TEST_F(SweepWide, MaxHoldKeepsTheHighestLevelPerBinAfterTheSignalHasGone) {
  LoadScene(kSwitchedTransmitter);
  PrepareWide();
  auto thread = std::make_shared<SweepWideMaxHoldThread>();
  thread->Channels = std::make_shared<DigitalBuffer>(kBins);
  SetWideRange(*thread, 1150e6, 1250e6, 1e5);
  Start(thread);
  const DigitalBuffer& channels = *thread->Channels;
  // A level above 150 at bin 24000 shows the carrier has been seen before the clock is advanced.
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[0][24000] > 150; }));
  simtest::Library().AdvanceTime(200000);
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[0][24000] > 0 && channels.Rows[0][24000] < 100; }));
  std::lock_guard lock(*DeviceLock);
  // Row 0 follows the current level down, while row 1 must keep the level it held while the
  // carrier was on.
  EXPECT_GT(channels.Rows[1][24000], 150.0f);
  EXPECT_EQ(channels.MarkStart, 1150e6f);
}

TEST_F(SweepWide, IntensityRowOfAPassHoldsTheLargestLevelOfEachColumn) {
  LoadScene("[transmitter t]\nfrequency = 1200 MHz\nlevel = 40 dB\n");
  PrepareWide();
  auto thread = std::make_shared<SweepWideIntensityThread>();
  thread->Levels = std::make_shared<NormalBuffer>(kBins);
  thread->Waterfall = std::make_shared<WaterfallBuffer>(1000, 4);
  // 1000 to 2000 MHz: 20000 bins, 20 to a column; the carrier's column is 200.
  SetWideRange(*thread, 1000e6, 2000e6, 1e6);
  Start(thread);
  const WaterfallBuffer& water = *thread->Waterfall;
  // Column 200 is (24000 - 20000) / 20. Waiting for the two newest rows to have a level there
  // shows at least two passes have each added a line.
  ASSERT_TRUE(WaitUntil([&] { return RowBack(water, 1)[200] > 0 && RowBack(water, 2)[200] > 0; }));
  std::lock_guard lock(*DeviceLock);
  const float* newest = RowBack(water, 1);
  EXPECT_EQ(PeakIndex(newest, 0, 1000), 200);
  // The newest line's value is the carrier bin's level scaled by kWaterfallFactor.
  EXPECT_NEAR(newest[200], thread->Levels->Values[24000] * SweepWideIntensityThread::kWaterfallFactor, 0.2f);
}

TEST_F(SweepWide, IntensityAtTheBinStepAddsNoWaterfallLine) {
  PrepareWide();
  auto thread = std::make_shared<SweepWideIntensityThread>();
  thread->Levels = std::make_shared<NormalBuffer>(kBins);
  thread->Waterfall = std::make_shared<WaterfallBuffer>(1000, 4);
  // Remembers the write slot before the sweep, so the test can show that it never moved.
  const std::uint32_t firstSlot = thread->Waterfall->CurrentRow;
  // A 50 kHz step equals the bin width, so each point fills exactly one bin, 20000 through 20999.
  SetWideRange(*thread, 1000e6, 1050e6, 5e4);
  Start(thread);
  // Bin 20999 is the last point of the range, so a level there means a full pass has completed
  // before the worker is stopped.
  ASSERT_TRUE(WaitUntil([&] { return thread->Levels->Values[20999] > 0; }));
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_EQ(thread->Waterfall->CurrentRow, firstSlot);
  EXPECT_EQ(thread->Waterfall->Rows[firstSlot][0], 0.0f);
}

}  // namespace
}  // namespace threadstest
