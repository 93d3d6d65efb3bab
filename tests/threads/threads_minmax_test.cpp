// The min/max sweeps: a bursty transmitter raises the activity line, a
// steady carrier does not.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

constexpr int kRows = 12;
constexpr float kUnwritten = -1.0f;
const char* const kBurstyAndSteady =
    "[transmitter bursty]\nfrequency = 1200 MHz\nlevel = 40 dB\nkind = digital\n"
    "[transmitter steady]\nfrequency = 1400 MHz\nlevel = 40 dB\n";

class MinMax : public ThreadsWithSim {
 protected:
  template <typename Thread>
  void GiveBuffers(Thread& thread, int points, int rows = kRows) {
    thread.Channels = std::make_shared<DigitalBuffer>(points);
    thread.Water = std::make_shared<DigitalWaterBuffer>(1000, rows);
    for (auto& row : thread.Water->Buffers) std::fill_n(row->Rows[0], 1000, kUnwritten);
    thread.ActivityLine = std::make_shared<NormalBuffer>(1000);
    thread.MeanLine = std::make_shared<NormalBuffer>(1000);
  }
  // Waits until every history row has been written since the start, then
  // stops the thread, whose last write is then complete.
  void RunUntilFullHistory(const DigitalWaterBuffer& water) {
    ASSERT_TRUE(WaitUntil([&] {
      return std::none_of(water.Buffers.begin(), water.Buffers.end(),
                          [&](const auto& row) { return row->Rows[0][0] == kUnwritten; });
    }));
    ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  }
  // Raises the clear request before the start, waits until the thread took
  // it and stops it: the history then holds no row from before the request,
  // although far fewer sweeps ran than the history has rows.
  template <typename Thread>
  void ExpectTheFirstWriteEmptiesTheHistory(const std::shared_ptr<Thread>& thread) {
    RaiseRequest(thread->ClearRequest);
    Start(thread);
    ASSERT_TRUE(WaitUntil([&] { return !thread->ClearRequest.load(); }));
    ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
    const auto& rows = thread->Water->Buffers;
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row->Rows[0][0] == kUnwritten; }), 0);
  }
  static constexpr int kLongHistory = 500;
  static float Around(const NormalBuffer& line, int column, int halfWidth) {
    return *std::max_element(&line.Values[column - halfWidth], &line.Values[column + halfWidth + 1]);
  }
};

TEST_F(MinMax, NarrowActivityMarksTheBurstyTransmitterOnly) {
  LoadScene(kBurstyAndSteady);
  PrepareNarrow(1203e6);
  auto thread = std::make_shared<SweepMinMaxThread>();
  SetNarrowWindow(*thread);
  GiveBuffers(*thread, 1000);
  Start(thread);
  RunUntilFullHistory(*thread->Water);
  // 1200 MHz lies 3 MHz below the centre.
  const int bursty = 200;
  EXPECT_EQ(Around(*thread->ActivityLine, bursty, 10), 85.0f);
  EXPECT_EQ(Around(*thread->ActivityLine, 700, 250), 0.0f);
  const DigitalBuffer& channels = *thread->Channels;
  EXPECT_EQ(channels.Rows[3][bursty], channels.Rows[2][bursty] - channels.Rows[1][bursty]);
  EXPECT_EQ(channels.Rows[0][bursty], (channels.Rows[1][bursty] + channels.Rows[2][bursty]) * 0.5f);
}

TEST_F(MinMax, NarrowSteadyCarrierLeavesTheActivityLineEmpty) {
  LoadScene(kBurstyAndSteady);
  PrepareNarrow(1400e6);
  auto thread = std::make_shared<SweepMinMaxThread>();
  SetNarrowWindow(*thread);
  GiveBuffers(*thread, 1000);
  Start(thread);
  RunUntilFullHistory(*thread->Water);
  EXPECT_GT(thread->Channels->Rows[1][500], 150.0f);  // the carrier is there
  EXPECT_EQ(Around(*thread->ActivityLine, 500, 499), 0.0f);
}

TEST_F(MinMax, PausedThreadWritesNothingUntilRunningAgain) {
  LoadScene(kBurstyAndSteady);
  PrepareNarrow(1400e6);
  auto thread = std::make_shared<SweepMinMaxThread>();
  SetNarrowWindow(*thread);
  GiveBuffers(*thread, 1000);
  thread->Running.store(false);
  Start(thread);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    std::lock_guard lock(*DeviceLock);
    EXPECT_EQ(thread->Channels->Rows[1][500], 0.0f);
  }
  thread->Running.store(true);
  ASSERT_TRUE(WaitUntil([&] { return thread->Channels->Rows[1][500] > 0; }));
}

TEST_F(MinMax, WideActivityMarksTheBurstyTransmitterOnly) {
  LoadScene(kBurstyAndSteady);
  PrepareWide();
  auto thread = std::make_shared<SweepWideMinMaxThread>();
  GiveBuffers(*thread, WideBinGrid::kBins);
  // 1100 to 1500 MHz at 1 MHz: one segment; 8000 bins, 8 to a column.
  SetWideRange(*thread, 1100e6, 1500e6, 1e6);
  Start(thread);
  const int burstyColumn = (24000 - 22000) / 8;
  const int steadyColumn = (28000 - 22000) / 8;
  RunUntilFullHistory(*thread->Water);
  EXPECT_EQ(Around(*thread->ActivityLine, burstyColumn, 3), 255.0f);
  EXPECT_EQ(Around(*thread->ActivityLine, steadyColumn, 3), 0.0f);
  EXPECT_GT(thread->Channels->Rows[1][28000], 150.0f);
}

TEST_F(MinMax, AClearRequestEmptiesTheHistoryBeforeTheNextWriteInBothModes) {
  LoadScene(kBurstyAndSteady);
  PrepareNarrow(1400e6);
  auto narrow = std::make_shared<SweepMinMaxThread>();
  SetNarrowWindow(*narrow);
  GiveBuffers(*narrow, 1000, kLongHistory);
  ExpectTheFirstWriteEmptiesTheHistory(narrow);

  PrepareWide();
  auto wide = std::make_shared<SweepWideMinMaxThread>();
  GiveBuffers(*wide, WideBinGrid::kBins, kLongHistory);
  SetWideRange(*wide, 1100e6, 1500e6, 1e6);
  ExpectTheFirstWriteEmptiesTheHistory(wide);
}

}  // namespace
}  // namespace threadstest
