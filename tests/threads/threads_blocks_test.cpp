// Sweeps taken in blocks: they measure what one sweep measures, and a
// worker told to stop within a sweep ends after at most one more block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "src/instrument/threads_fastdetect_scan.h"
#include "src/instrument/threads_minmax_lines.h"
#include "src/instrument/threads_wide_bins.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

// Steady carriers over a floor without noise: every sweep of the same
// points reads the same bytes.
const char* const kSteadyScene =
    "floor_noise = 0 dB\n"
    "[transmitter a]\nfrequency = 433.92 MHz\nlevel = 40 dB\n"
    "[transmitter b]\nfrequency = 1400 MHz\nlevel = 35 dB\n"
    "[transmitter c]\nfrequency = 4980 MHz\nlevel = 30 dB\n"
    "[transmitter d]\nfrequency = 5020 MHz\nlevel = 30 dB\n";

// Centre handed to PrepareNarrow: transmitter b at 1400 MHz lies 1 MHz below it, so the narrow
// sweeps have a carrier to read.
constexpr double kIfCentre = 1401e6;

// A sweep of `count` points from point `first` of the whole sweep into `bytes`.
using PartSweep = std::function<bool(std::uint16_t count, std::uint32_t first, std::uint8_t* bytes)>;

// One sweep compared two ways: all `points` in one call, then the same points in pieces of
// `block`. `bytesPerPoint` sizes both buffers and sets the byte offset of each piece.
struct BlockCase {
  const char* name;
  int points;
  int block;
  int bytesPerPoint;
  bool narrow;  // tuned as the 10 MHz sweeps are, else as the wide ones
  PartSweep sweep;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const BlockCase& value, std::ostream* out) { *out << value.name; }

// Two bytes a point over the IF window from kIfStart in steps of kIfStep. `end` is filled by the
// call and ignored. `first` goes last, so a piece continues the whole sweep at that point.
PartSweep TwoByteIfWindow() {
  return [](std::uint16_t count, std::uint32_t first, std::uint8_t* bytes) {
    double end = 0;
    return Hardware->SweepWide16(count, 8, kIfStart, kIfStep, kDdsClock, 4, end, bytes, first);
  };
}

// Sweep16 for two bytes a point, the one-byte Sweep otherwise; both take `first`. Example:
// Split(1350e6, 1e5, 2) over 1000 points covers 1350 to 1450 MHz and passes transmitter b at 1400
// MHz.
PartSweep Split(double start, double step, int bytesPerPoint) {
  return [=](std::uint16_t count, std::uint32_t first, std::uint8_t* bytes) {
    return bytesPerPoint == 2 ? Hardware->Sweep16(count, 8, bytes, step, start, first)
                              : Hardware->Sweep(count, 0, bytes, step, start, first);
  };
}

// True within a sweep of 1000 points from `base` on.
std::function<bool(std::uint32_t)> WithinAThousand(std::uint32_t base) {
  // Unsigned difference from `base`. It is false exactly on a multiple of 1000, that is, on a
  // sweep boundary. Example: base 5000, points 5999 gives 999 and true; points 6000 gives 0 and
  // false.
  return [base](std::uint32_t points) { return (points - base) % 1000 != 0; };
}

// Each BlockCase runs on a fresh simulator from ThreadsWithSim.
class BlockSweep : public ThreadsWithSim, public testing::WithParamInterface<BlockCase> {};

TEST_P(BlockSweep, BlocksReadWhatOneSweepReads) {
  const BlockCase& c = GetParam();
  LoadScene(kSteadyScene);
  if (c.narrow) {
    PrepareNarrow(kIfCentre);
  } else {
    PrepareWide();
  }
  // Example: 1000 two-byte points give 2000 bytes; 10000 one-byte points give 10000.
  const std::size_t size = static_cast<std::size_t>(c.points) * c.bytesPerPoint;
  // `blocks` starts zeroed, so a piece that was never written cannot match `whole` by chance.
  std::vector<std::uint8_t> whole(size), blocks(size, 0);
  // The reference read: every point in one call, starting at point 0.
  ASSERT_TRUE(c.sweep(static_cast<std::uint16_t>(c.points), 0, whole.data()));
  // The last piece is shortened to what remains. With a block of 300, 1000 points are read as 300,
  // 300, 300 and 100.
  for (int first = 0; first < c.points; first += c.block) {
    const int n = std::min(c.block, c.points - first);
    ASSERT_TRUE(c.sweep(static_cast<std::uint16_t>(n), static_cast<std::uint32_t>(first),
                        blocks.data() + static_cast<std::size_t>(first) * c.bytesPerPoint));
  }
  // Byte for byte: a piece sent to the wrong offset, or started at the wrong point, fails here.
  EXPECT_EQ(blocks, whole);
  // A carrier stands out of the floor: the comparison is about levels.
  EXPECT_GT(*std::max_element(whole.begin(), whole.end()), 150);
}

// Each case's name becomes the test name. The two-byte cases use the min/max block size for
// setting 8; the one-byte cases use the fast-detect block. The 5 GHz cases span 4950 to 5050 MHz
// (carriers c and d). The fine cases span 0 to 500 MHz and 4.8 to 5.3 GHz (10000 points of 50
// kHz).
INSTANTIATE_TEST_SUITE_P(
    Sweeps, BlockSweep,
    testing::Values(BlockCase{"TwoByteIfWindow", 1000, MinMaxBlockPoints(8), 2, true, TwoByteIfWindow()},
                    BlockCase{"TwoByteSegment", 1000, MinMaxBlockPoints(8), 2, false, Split(1350e6, 1e5, 2)},
                    BlockCase{"TwoByteSegmentAcross5GHz", 1000, MinMaxBlockPoints(8), 2, false, Split(4950e6, 1e5, 2)},
                    BlockCase{"OneByteFine", 10000, FastDetectScanThread::kBlockPoints, 1, false, Split(0, 5e4, 1)},
                    BlockCase{"OneByteFineAcross5GHz", 10000, FastDetectScanThread::kBlockPoints, 1, false,
                              Split(4.8e9, 5e4, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// The min/max workers: what they write equals one sweep of the range, and a
// stop within a sweep waits for one more block at most.
class MinMaxBlocks : public ThreadsWithSim {
 protected:
  // A template, so it serves both min/max worker types through their same-named members; the
  // channels buffer gets one slot per point or bin.
  template <typename Thread>
  void GiveBuffers(Thread& thread, int points) {
    thread.Channels = std::make_shared<DigitalBuffer>(points);
    thread.Water = std::make_shared<DigitalWaterBuffer>(1000, 4);
  }
  // Runs the thread until it wrote channel 2 at `point`, then stops it.
  void RunUntilWritten(const DigitalBuffer& channels, int point) {
    // Writing to channel 2 at `point` is the sign that the sweep got that far. The stop that
    // follows must be an ordinary one.
    ASSERT_TRUE(WaitUntil([&] { return channels.Rows[2][point] > 0; }));
    ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  }
};

TEST_F(MinMaxBlocks, TheNarrowWorkerWritesWhatOneSweepReads) {
  LoadScene(kSteadyScene);
  PrepareNarrow(kIfCentre);
  auto thread = std::make_shared<SweepMinMaxThread>();
  SetNarrowWindow(*thread);
  GiveBuffers(*thread, 1000);
  Start(thread);
  // Point 999 is the last of the 1000-point window.
  RunUntilWritten(*thread->Channels, 999);
  std::vector<std::uint8_t> whole(2000);
  ASSERT_TRUE(TwoByteIfWindow()(1000, 0, whole.data()));
  // Reversing the bytes mirrors the points and swaps each pair. Point 999-i's first byte lands at
  // 2i+1 and its second at 2i. So row 1 gets the first byte and row 2 the second.
  std::reverse(whole.begin(), whole.end());  // mirrored, as the worker is
  const DigitalBuffer& channels = *thread->Channels;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(channels.Rows[1][i], whole[2 * i + 1]) << i;
    ASSERT_EQ(channels.Rows[2][i], whole[2 * i]) << i;
  }
}

TEST_F(MinMaxBlocks, TheWideWorkerWritesWhatOneSweepReads) {
  LoadScene(kSteadyScene);
  PrepareWide();
  auto thread = std::make_shared<SweepWideMinMaxThread>();
  SetWideRange(*thread, 4950e6, 5050e6, 1e5);
  GiveBuffers(*thread, 300000);
  Start(thread);
  // Maps point i of a sweep from 4950 MHz at 100 kHz to its bin in the 300000-bin buffer.
  const WideBinGrid grid(4950e6, 1e5);
  std::uint32_t lastBin = 0;
  // The highest bin of the 1000 points, waited on as the last one written.
  grid.ForEachBin(1000, 300000, [&](int, std::uint32_t bin) { lastBin = std::max(lastBin, bin); });
  RunUntilWritten(*thread->Channels, static_cast<int>(lastBin));
  std::vector<std::uint8_t> whole(2000);
  ASSERT_TRUE(Split(4950e6, 1e5, 2)(1000, 0, whole.data()));
  const DigitalBuffer& channels = *thread->Channels;
  grid.ForEachBin(1000, 300000, [&](int i, std::uint32_t bin) {
    // Not mirrored here: row 1 holds the first byte of each pair and row 2 the second.
    EXPECT_EQ(channels.Rows[1][bin], whole[2 * i]) << i;
    EXPECT_EQ(channels.Rows[2][bin], whole[2 * i + 1]) << i;
  });
}

TEST_F(MinMaxBlocks, AStopWithinASweepWaitsForOneMoreBlockAtMost) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    // The block size depends on this setting, so the bound below uses the same 20.
    MinMaxSetting.store(20);
    LoadScene(kSteadyScene);
    std::shared_ptr<IOThreadBase> thread;
    if (wide) {
      PrepareWide();
      auto sweep = std::make_shared<SweepWideMinMaxThread>();
      // 1000 to 1500 MHz at 100 kHz is 5000 points, several 1000-point sweeps in a row.
      SetWideRange(*sweep, 1000e6, 1500e6, 1e5);
      GiveBuffers(*sweep, 300000);
      thread = sweep;
    } else {
      PrepareNarrow(kIfCentre);
      auto sweep = std::make_shared<SweepMinMaxThread>();
      SetNarrowWindow(*sweep);
      GiveBuffers(*sweep, 1000);
      thread = sweep;
    }
    // Taken before Start, so the predicate counts only this worker's points.
    const std::uint32_t base = Sim().sweep_points;
    Start(thread);
    const std::optional<std::uint32_t> after = StopWithinASweep(WithinAThousand(base));
    ASSERT_TRUE(after.has_value());
    // The count returned for after the stop may not exceed one block at setting 20.
    EXPECT_LE(*after, static_cast<std::uint32_t>(MinMaxBlockPoints(20)));
    EXPECT_FALSE(thread->Failed.load());
  }
}

// The wide family beside the min/max worker: the plain and the difference
// worker's segments in blocks.
class WideBlocks : public ThreadsWithSim {
 protected:
  // Each WideBlocks test starts with the steady scene and the wide tuning.
  void SetUp() override {
    ThreadsWithSim::SetUp();
    LoadScene(kSteadyScene);
    PrepareWide();
  }
  // The plain worker writes levels to `Levels`; it is given 300000 values as the bins need.
  static std::shared_ptr<SweepWideThread> PlainWorker() {
    auto sweep = std::make_shared<SweepWideThread>();
    sweep->Levels = std::make_shared<NormalBuffer>(300000);
    return sweep;
  }
  // The difference worker writes its two inputs to rows of `Channels`.
  static std::shared_ptr<SweepWideDiffThread> DifferenceWorker() {
    auto sweep = std::make_shared<SweepWideDiffThread>();
    sweep->Channels = std::make_shared<DigitalBuffer>(300000);
    return sweep;
  }
};

TEST_F(WideBlocks, AStopWithinASegmentWaitsForOneMoreBlockAtMost) {
  for (const bool difference : {false, true}) {
    SCOPED_TRACE(difference ? "difference" : "plain");
    // Both workers go through the SweepWideThread pointer, so one loop drives them both.
    const std::shared_ptr<SweepWideThread> sweep =
        difference ? std::shared_ptr<SweepWideThread>(DifferenceWorker()) : PlainWorker();
    SetWideRange(*sweep, 1000e6, 1500e6, 1e5);
    const std::uint32_t base = Sim().sweep_points;
    Start(sweep);
    // A difference segment sweeps 1000 points of each input.
    const std::optional<std::uint32_t> after = StopWithinASweep(WithinAThousand(base));
    ASSERT_TRUE(after.has_value());
    EXPECT_LE(*after, static_cast<std::uint32_t>(SweepWideThread::kBlockPoints));
    EXPECT_FALSE(sweep->Failed.load());
  }
}

TEST_F(WideBlocks, TheDifferenceWorkerWritesWhatOneSweepOfEachInputReads) {
  constexpr double kStart = 1350e6, kStep = 1e5;
  auto sweep = DifferenceWorker();
  // Exactly 1000 points: 1350 to 1450 MHz.
  SetWideRange(*sweep, kStart, kStart + 1000 * kStep, kStep);
  Start(sweep);
  const WideBinGrid grid(kStart, kStep);
  std::uint32_t lastBin = 0;
  grid.ForEachBin(1000, 300000, [&](int, std::uint32_t bin) { lastBin = std::max(lastBin, bin); });
  const DigitalBuffer& channels = *sweep->Channels;
  // Row 1 at the last bin is written last, so both inputs are complete once it is set.
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[1][lastBin] > 0; }));
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);

  std::vector<std::uint8_t> input2(1000), input3(1000);
  // Re-read after the worker has stopped, with the same start and step. `&&` sweeps only after the
  // input was selected.
  ASSERT_TRUE(Hardware->SelectInput2() && Hardware->Sweep(1000, 0, input2.data(), kStep, kStart));
  ASSERT_TRUE(Hardware->SelectInput3() && Hardware->Sweep(1000, 0, input3.data(), kStep, kStart));
  // The inputs' gains differ: each channel must come from its own input.
  ASSERT_NE(input2, input3);
  // Row 0 must come from input 2 and row 1 from input 3, bin by bin.
  grid.ForEachBin(1000, 300000, [&](int i, std::uint32_t bin) {
    EXPECT_EQ(channels.Rows[0][bin], input2[i]) << i;
    EXPECT_EQ(channels.Rows[1][bin], input3[i]) << i;
  });
}

// The 10 MHz difference worker sweeps each input in a hold of its own.
class NarrowDifference : public ThreadsWithSim {
 protected:
  void SetUp() override {
    ThreadsWithSim::SetUp();
    LoadScene(kSteadyScene);
    PrepareNarrow(kIfCentre);
    // Tuned like the 10 MHz sweeps, with 1000 slots, one per point.
    sweep_ = std::make_shared<Sweep10MhzDiffThread>();
    SetNarrowWindow(*sweep_);
    sweep_->Channels = std::make_shared<DigitalBuffer>(1000);
  }

  std::shared_ptr<Sweep10MhzDiffThread> sweep_;
};

TEST_F(NarrowDifference, WritesWhatOneSweepOfEachInputReads) {
  Start(sweep_);
  const DigitalBuffer& channels = *sweep_->Channels;
  // Row 1 at point 999 is the second input's last point.
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[1][999] > 0; }));
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);

  // Takes the input selector as a member pointer, so one body sweeps either input. There is one
  // byte a point, so reversing only mirrors the order.
  const auto sweepInput = [](bool (IOControl::*selectInput)()) {
    std::vector<std::uint8_t> bytes(1000);
    double end = 0;
    EXPECT_TRUE((Hardware->*selectInput)());
    EXPECT_TRUE(Hardware->SweepWide(1000, 0, kIfStart, kIfStep, kDdsClock, 4, end, bytes.data()));
    std::reverse(bytes.begin(), bytes.end());  // mirrored, as the worker is
    return bytes;
  };
  const std::vector<std::uint8_t> input2 = sweepInput(&IOControl::SelectInput2);
  const std::vector<std::uint8_t> input3 = sweepInput(&IOControl::SelectInput3);
  ASSERT_NE(input2, input3);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(channels.Rows[0][i], input2[i]) << i;
    ASSERT_EQ(channels.Rows[1][i], input3[i]) << i;
  }
}

TEST_F(NarrowDifference, AStopBetweenTheInputsWaitsForOneMoreInputAtMost) {
  const std::uint32_t base = Sim().sweep_points;
  Start(sweep_);
  const std::optional<std::uint32_t> after =
      StopWithinASweep([base](std::uint32_t points) { return (points - base) % 2000 == 1000; });
  ASSERT_TRUE(after.has_value());
  // At most one more input, that is, 1000 points.
  EXPECT_LE(*after, 1000u);
  EXPECT_FALSE(sweep_->Failed.load());
}

}  // namespace
}  // namespace threadstest
