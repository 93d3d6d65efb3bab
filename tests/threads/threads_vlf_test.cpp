// The VLF sweep worker against the simulated instrument.
#include <gtest/gtest.h>

#include <mutex>

#include <algorithm>
#include <cmath>

#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

constexpr int kPoints = SweepVlfThread::kPoints;
constexpr int kBugPoint = 125;      // 1.25 MHz
constexpr int kCarrierPoint = 300;  // 3 MHz
constexpr std::uint8_t kVolume = 120;

// A VLF bug that carries back what the speaker plays, and a plain VLF
// carrier that carries nothing back.
const char kScene[] =
    "[transmitter bug]\nfrequency = 1.25 MHz\nlevel = 30 dB\nkind = bug\nvlf = 1\n"
    "[transmitter carrier]\nfrequency = 3 MHz\nlevel = 30 dB\nvlf = 1\n";

// The middle of the points that reach the highest level between `from` and
// `to` (a strong line fills the top of the scale over a few points).
int MiddleOfPeak(const float* levels, int from, int to) {
  const float top = levels[PeakIndex(levels, from, to)];
  int first = to, last = from;
  for (int i = from; i < to; ++i) {
    if (levels[i] < top) continue;
    first = std::min(first, i);
    last = std::max(last, i);
  }
  return (first + last) / 2;
}

class SweepVlf : public ThreadsWithSim {
 protected:
  // As the VLF screen starts its worker: front end, volume, the thread with
  // its buffers, then the span and the centre.
  std::shared_ptr<SweepVlfThread> StartVlf(double vlfCentre = 2.5e6, bool withSoundView = true) {
    LoadScene(kScene);
    EXPECT_TRUE(Hardware->WriteExpander16(0x74, 0));
    EXPECT_TRUE(Hardware->SetFrontEnd(true, true, true, true, false, false, true));
    EXPECT_TRUE(Hardware->RampVolumeUp(kVolume));
    auto thread = std::make_shared<SweepVlfThread>();
    thread->Buffer = std::make_shared<DigitalBuffer>(kPoints);
    thread->Spectrum = std::make_shared<NormalBuffer>(SweepVlfThread::kSpectrumBins);
    thread->SpectrumWater = std::make_shared<WaterfallBuffer>(SweepVlfThread::kSpectrumBins, 50);
    if (withSoundView) thread->SoundView = std::make_shared<DigitalBuffer>(SweepVlfThread::kSoundViewPoints);
    thread->NewSpan.store(5e6);
    RaiseRequest(thread->SpanRequest);
    Start(thread);
    thread->Center.store(vlfCentre + SweepVlfThread::kVlfOffsetHz);
    RaiseRequest(thread->RetuneRequest);
    return thread;
  }
  bool WaitForSweeps(const SweepVlfThread& thread, int count) {
    return testsupport::PumpUntil([&] { return thread.SweepCount.load() >= count; }, 60000);
  }
  // Raises the search and waits until it has run.
  void Search(SweepVlfThread& thread) {
    const int searches = thread.SearchCount.load();
    RaiseRequest(thread.SearchRequest);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return thread.SearchCount.load() > searches; }, 60000));
  }
  static std::vector<int> MarkedPoints(const DigitalBuffer& buffer, int row) {
    std::lock_guard lock(*DeviceLock);
    std::vector<int> points;
    for (int i = 0; i < kPoints; ++i)
      if (buffer.Rows[row][i] != 0.0f) points.push_back(i);
    return points;
  }
};

TEST_F(SweepVlf, SweepShowsEachVlfTransmitterAtItsPoint) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 3));
  std::lock_guard lock(*DeviceLock);
  const float* levels = thread->Buffer->Rows[0];
  EXPECT_NEAR(MiddleOfPeak(levels, 50, 200), kBugPoint, 1);
  EXPECT_NEAR(MiddleOfPeak(levels, 200, 400), kCarrierPoint, 1);
  // Relative to the previous sweep's mean: the floor lies low, the lines high.
  EXPECT_LT(levels[200], 60.0f);
  EXPECT_GT(levels[kBugPoint], 200.0f);
  EXPECT_NEAR(thread->Span.load(), 5e6, 1.0);
  EXPECT_NEAR(Sim().dds_frequency[5], 2.5e6 + SweepVlfThread::kVlfOffsetHz, 100.0);
}

TEST_F(SweepVlf, SoundSpectrumAndWaterfallFollowEverySweep) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 3));
  std::lock_guard lock(*DeviceLock);
  // Normalised over the whole transform (the upper half may hold the
  // largest entry), and the newest waterfall row is the same spectrum.
  const float* spectrum = thread->Spectrum->Values.get();
  const float largest = *std::max_element(spectrum, spectrum + SweepVlfThread::kSpectrumBins);
  EXPECT_GT(largest, 0.1f);
  EXPECT_LE(largest, 1.0f);
  const float* newest = RowBack(*thread->SpectrumWater, 1);
  for (int i = 0; i < SweepVlfThread::kSpectrumBins; ++i) ASSERT_EQ(newest[i], spectrum[i]) << "bin " << i;
}

TEST_F(SweepVlf, AutodetectMarksTheBugAndNothingElse) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 3));
  Search(*thread);
  const std::vector<int> marked = MarkedPoints(*thread->Buffer, 5);
  ASSERT_FALSE(marked.empty());
  EXPECT_LE(marked.front(), kBugPoint);
  EXPECT_GE(marked.back(), kBugPoint);
  EXPECT_LE(marked.back() - marked.front(), 12 + 2);  // one transmitter, 13 points and a neighbour's
  EXPECT_TRUE(MarkedPoints(*thread->Buffer, 6).empty());
  // Both lines were candidates; the carrier was listened to as well.
  std::vector<int> peaks;
  {
    std::lock_guard lock(*DeviceLock);
    peaks = thread->PeakList;
  }
  EXPECT_TRUE(std::any_of(peaks.begin(), peaks.end(), [](int p) { return std::abs(p - kCarrierPoint) <= 2; }));
  // The search leaves the volume at 0 and the outputs off.
  EXPECT_EQ(Sim().volume, 0);
  EXPECT_EQ(Sim().control_word, 128);
  EXPECT_FALSE(thread->Failed);
}

TEST_F(SweepVlf, WithoutSoundViewTheSearchMarksNothing) {
  auto thread = StartVlf(2.5e6, false);
  ASSERT_TRUE(WaitForSweeps(*thread, 3));
  Search(*thread);
  EXPECT_TRUE(MarkedPoints(*thread->Buffer, 5).empty());
  EXPECT_FALSE(MarkedPoints(*thread->Buffer, 4).empty());
}

TEST_F(SweepVlf, RequestsTakeEffectBetweenPasses) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 1));
  thread->Center.store(1e6 + SweepVlfThread::kVlfOffsetHz);
  RaiseRequest(thread->RetuneRequest);
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return std::abs(Sim().dds_frequency[5] - (1e6 + SweepVlfThread::kVlfOffsetHz)) < 100.0; }, 30000));
  thread->NewSpan.store(1e6);
  RaiseRequest(thread->SpanRequest);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return thread->Span.load() == 1e6; }, 30000));
  thread->Suspend();
  thread->Volume.store(60);
  RaiseRequest(thread->VolumeRequest);
  thread->Resume();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Sim().volume == 60 / 4; }, 30000));
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
}

TEST_F(SweepVlf, StopEndsTheThreadWithinOneSweep) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 2));
  // The stop request goes in while the worker is between two instrument
  // calls: from then on it may finish the pass it is in, and no other.
  int before = 0;
  {
    std::lock_guard lock(*DeviceLock);
    before = thread->SweepCount.load();
    thread->Terminate();
  }
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_LE(thread->SweepCount.load(), before + 1);
  EXPECT_EQ(endedBySelf_.load(), 0);
}

TEST_F(SweepVlf, StopDuringTheSearchPutsTheInstrumentBack) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 2));
  RaiseRequest(thread->SearchRequest);
  // The search listens with the outputs switched; stop while it does (or
  // as soon as it is seen to have run).
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return Sim().control_word == 131 || thread->SearchCount.load() > 0; }, 60000));
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_EQ(Sim().control_word, 128);
}

// A retune that the instrument refuses must end the thread instead of
// leaving it to retry the request for ever without measuring.
TEST_F(SweepVlf, RefusedRetuneEndsTheThreadAsFailed) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 1));
  thread->Center.store(-1e6);  // no DDS word for it
  RaiseRequest(thread->RetuneRequest);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return endedBySelf_.load() == 1; }, 30000));
  EXPECT_TRUE(thread->Failed);
  running_.reset();
}

TEST_F(SweepVlf, LostInstrumentEndsTheThreadAsFailed) {
  auto thread = StartVlf();
  ASSERT_TRUE(WaitForSweeps(*thread, 1));
  thread->Suspend();
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  thread->Volume.store(60);
  RaiseRequest(thread->VolumeRequest);
  thread->Resume();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return endedBySelf_.load() == 1; }, 30000));
  EXPECT_TRUE(thread->Failed);
  running_.reset();
}

}  // namespace
}  // namespace threadstest
