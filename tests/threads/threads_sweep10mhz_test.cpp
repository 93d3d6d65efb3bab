// The 10 MHz sweep family against the simulated instrument.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

constexpr double kCentre = 100e6;
constexpr int kPoints = 1000;

// The view's index of frequency f in the window around the centre: index *
// 10 kHz + centre - 5 MHz.
int WindowIndex(double frequency, double centre) {
  return static_cast<int>(std::lround((frequency - centre + 5e6) / 1e4));
}

class Sweep10Mhz : public ThreadsWithSim {
 protected:
  std::shared_ptr<Sweep10MhzThread> StartNarrow(bool mirror = true) {
    PrepareNarrow(kCentre);
    auto thread = std::make_shared<Sweep10MhzThread>();
    SetNarrowWindow(*thread, mirror);
    thread->Levels = std::make_shared<NormalBuffer>(kPoints);
    Start(thread);
    return thread;
  }
  // Waits until the peak of the levels lies within one point of `index`.
  bool WaitForPeakAt(const NormalBuffer& levels, int index) {
    return WaitUntil([&] { return std::abs(PeakIndex(levels.Values.get(), 0, kPoints) - index) <= 1; });
  }
};

struct CarrierCase {
  double frequency;
  bool mirror;
  friend void PrintTo(const CarrierCase& c, std::ostream* out) {
    *out << c.frequency << " Hz" << (c.mirror ? " mirrored" : "");
  }
};

class Sweep10MhzCarrier : public Sweep10Mhz, public testing::WithParamInterface<CarrierCase> {};

TEST_P(Sweep10MhzCarrier, AppearsAtTheViewsIndex) {
  const CarrierCase c = GetParam();
  LoadScene("[transmitter t]\nfrequency = " + std::to_string(c.frequency) + "\nlevel = 40 dB\n");
  auto thread = StartNarrow(c.mirror);
  const int index = WindowIndex(c.frequency, kCentre);
  // Without mirroring point 0 holds the lowest IF step, the top of the window.
  const int expected = c.mirror ? index : kPoints - 1 - index;
  ASSERT_TRUE(WaitForPeakAt(*thread->Levels, expected))
      << "peak at " << PeakIndex(thread->Levels->Values.get(), 0, kPoints) << ", expected " << expected;
  std::lock_guard lock(*DeviceLock);
  EXPECT_GT(thread->Levels->Values[expected] - thread->Levels->Values[expected > 500 ? 100 : 900], 60.0f);
}

INSTANTIATE_TEST_SUITE_P(Carriers, Sweep10MhzCarrier,
                         testing::Values(CarrierCase{101e6, true}, CarrierCase{101e6, false},
                                         CarrierCase{97.5e6, true}, CarrierCase{97.5e6, false}),
                         [](const testing::TestParamInfo<CarrierCase>& info) {
                           return std::to_string(static_cast<int>(info.param.frequency / 1e5)) + "00kHz" +
                                  (info.param.mirror ? "Mirrored" : "Straight");
                         });

TEST_F(Sweep10Mhz, RetuneAndDds5RequestsTakeEffectBetweenSweeps) {
  LoadScene("[transmitter t]\nfrequency = 101 MHz\nlevel = 40 dB\n");
  auto thread = StartNarrow();
  ASSERT_TRUE(WaitForPeakAt(*thread->Levels, 600));

  // The screen's retune: value and flag while the worker is held.
  thread->Suspend();
  thread->TuneFrequency.store(102e6);
  RaiseRequest(thread->RetuneRequest);
  thread->Resume();
  ASSERT_TRUE(WaitForPeakAt(*thread->Levels, WindowIndex(101e6, 102e6)));
  EXPECT_FALSE(thread->RetuneRequest);

  // The drag's DDS 5 request goes in while the worker runs.
  thread->Dds5Frequency.store(26.8e6);
  RaiseRequest(thread->Dds5Request);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return std::abs(Sim().dds_frequency[5] - 26.8e6) < 1.0; }, 30000));

  thread->Volume.store(120);
  RaiseRequest(thread->VolumeRequest);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Sim().volume == 120 / 4; }, 30000));
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_FALSE(thread->Failed);
}

// Raises a retune to `retuneTo` while its first sweep runs and records the
// peak of every write.
class RetunedDuringFirstSweep : public Sweep10MhzThread {
 public:
  double RetuneTo = 0;
  std::vector<int> WrittenPeaks;  // under DeviceLock

 protected:
  Swept SweepOnce() override {
    const Swept swept = Sweep10MhzThread::SweepOnce();
    if (!raised_) {
      raised_ = true;
      TuneFrequency.store(RetuneTo);
      RaiseRequest(RetuneRequest);
    }
    return swept;
  }
  void WriteLevels() override {
    Sweep10MhzThread::WriteLevels();
    Locked([&] { WrittenPeaks.push_back(PeakIndex(Levels->Values.get(), 0, kPoints)); });
  }

 private:
  bool raised_ = false;
};

TEST_F(Sweep10Mhz, RetuneDuringASweepDropsThatSweepsLevels) {
  LoadScene("[transmitter t]\nfrequency = 101 MHz\nlevel = 40 dB\n");
  PrepareNarrow(kCentre);
  auto thread = std::make_shared<RetunedDuringFirstSweep>();
  SetNarrowWindow(*thread);
  thread->Levels = std::make_shared<NormalBuffer>(kPoints);
  thread->RetuneTo = 102e6;
  Start(thread);
  ASSERT_TRUE(WaitUntil([&] { return thread->WrittenPeaks.size() >= 2; }));
  std::lock_guard lock(*DeviceLock);
  // Every write belongs to the new frequency: the first sweep (old tuning) is gone.
  for (const int peak : thread->WrittenPeaks) EXPECT_NEAR(peak, WindowIndex(101e6, 102e6), 1);
}

// Raises a retune, a volume and a DDS 5 request together after its first
// write and unplugs the instrument: the retune, applied first, is refused.
class RequestsRefusedTogether : public Sweep10MhzThread {
 protected:
  bool AfterWrite() override {
    if (!raised_) {
      raised_ = true;
      TuneFrequency.store(102e6);
      Volume.store(120);
      Dds5Frequency.store(26.8e6);
      RaiseRequest(RetuneRequest);
      RaiseRequest(VolumeRequest);
      RaiseRequest(Dds5Request);
      simtest::Library().SetFault("unplugged", 1);
    }
    return true;
  }

 private:
  bool raised_ = false;
};

TEST_F(Sweep10Mhz, RefusedRetuneKeepsTheRequestsTakenWithItRaised) {
  PrepareNarrow(kCentre);
  auto thread = std::make_shared<RequestsRefusedTogether>();
  SetNarrowWindow(*thread);
  thread->Levels = std::make_shared<NormalBuffer>(kPoints);
  Start(thread);
  ASSERT_TRUE(thread->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_TRUE(thread->Failed);
  EXPECT_TRUE(thread->RetuneRequest);
  EXPECT_TRUE(thread->VolumeRequest);
  EXPECT_TRUE(thread->Dds5Request);
}

TEST_F(Sweep10Mhz, DifferenceSweepsInputTwoAndThree) {
  LoadScene("[transmitter t]\nfrequency = 101 MHz\nlevel = 40 dB\ninput2 = 0 dB\ninput3 = -10 dB\n");
  PrepareNarrow(kCentre);
  auto thread = std::make_shared<Sweep10MhzDiffThread>();
  SetNarrowWindow(*thread);
  thread->Channels = std::make_shared<DigitalBuffer>(kPoints);
  Start(thread);
  const DigitalBuffer& channels = *thread->Channels;
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[1][600] > 0; }));
  std::lock_guard lock(*DeviceLock);
  EXPECT_NEAR(PeakIndex(channels.Rows[0], 0, kPoints), 600, 1);
  EXPECT_NEAR(PeakIndex(channels.Rows[1], 0, kPoints), 600, 1);
  // Four level bytes per dB: input 3 lies 10 dB below input 2.
  EXPECT_NEAR(channels.Rows[0][600] - channels.Rows[1][600], 40.0f, 8.0f);
}

TEST_F(Sweep10Mhz, MaxHoldKeepsTheHighestLevelAfterTheSignalHasGone) {
  LoadScene("[transmitter t]\nfrequency = 101 MHz\nlevel = 40 dB\nstop = 100000 s\n");
  PrepareNarrow(kCentre);
  auto thread = std::make_shared<Sweep10MhzMaxHoldThread>();
  SetNarrowWindow(*thread);
  thread->Channels = std::make_shared<DigitalBuffer>(kPoints);
  thread->Channels->Rows[1][10] = 250.0f;  // cleared when the thread starts
  Start(thread);
  const DigitalBuffer& channels = *thread->Channels;
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[0][600] > 150; }));
  const float held = [&] {
    std::lock_guard lock(*DeviceLock);
    return channels.Rows[1][600];
  }();

  simtest::Library().AdvanceTime(200000);  // the transmitter goes off the air
  ASSERT_TRUE(WaitUntil([&] { return channels.Rows[0][600] < 100; }));
  std::lock_guard lock(*DeviceLock);
  EXPECT_GE(channels.Rows[1][600], held);
  EXPECT_LT(channels.Rows[1][10], 100.0f);
}

TEST_F(Sweep10Mhz, IntensityAddsOneWaterfallRowPerSweep) {
  LoadScene("[transmitter t]\nfrequency = 101 MHz\nlevel = 40 dB\n");
  PrepareNarrow(kCentre);
  auto thread = std::make_shared<SweepIntensityThread>();
  SetNarrowWindow(*thread);
  thread->Levels = std::make_shared<NormalBuffer>(kPoints);
  thread->Waterfall = std::make_shared<WaterfallBuffer>(kPoints, 8);
  Start(thread);
  const WaterfallBuffer& water = *thread->Waterfall;
  ASSERT_TRUE(WaitUntil([&] { return RowBack(water, 1)[600] > 0 && RowBack(water, 2)[600] > 0; }));
  std::lock_guard lock(*DeviceLock);
  const float* newest = RowBack(water, 1);
  EXPECT_NEAR(PeakIndex(newest, 0, kPoints), 600, 1);
  EXPECT_NEAR(newest[600], thread->Levels->Values[600] * SweepIntensityThread::kWaterfallFactor, 0.2f);
}

class SweepFFT : public Sweep10Mhz {
 protected:
  std::shared_ptr<SweepFFTThread> StartFFT(std::uint8_t volume) {
    PrepareNarrow(kCentre);
    auto thread = std::make_shared<SweepFFTThread>();
    SetNarrowWindow(*thread);
    thread->Levels = std::make_shared<NormalBuffer>(kPoints);
    thread->Spectrum = std::make_shared<NormalBuffer>(SweepFFTThread::kSpectrumBins);
    thread->SpectrumWater = std::make_shared<WaterfallBuffer>(SweepFFTThread::kSpectrumBins, 4);
    thread->RestoreVolume.store(volume);
    Start(thread);
    return thread;
  }
  bool WaitForCycle(const SweepFFTThread& thread, int count) {
    return testsupport::PumpUntil([&] { return thread.TestSoundCount.load() >= count; }, 60000);
  }
};

TEST_F(SweepFFT, FirstFortyCyclesEndAtTheScreensVolume) {
  auto thread = StartFFT(100);
  ASSERT_TRUE(WaitForCycle(*thread, SweepFFTThread::kTestSoundCycles + 1));
  EXPECT_EQ(thread->SoundBank.load(), 3);  // kept from the 40th cycle on
  EXPECT_EQ(Sim().volume, 100 / 4);
  EXPECT_EQ(Sim().control_word, 0);
  std::lock_guard lock(*DeviceLock);
  const float* spectrum = thread->Spectrum->Values.get();
  const float peak = spectrum[PeakIndex(spectrum, 0, SweepFFTThread::kSpectrumBins)];
  EXPECT_GT(peak, 0.0f);
  EXPECT_LE(peak, 1.0f);
}

TEST_F(SweepFFT, TestSoundPlaysAtVolume190ThenReturnsToTheKeptVolume) {
  auto thread = StartFFT(100);
  ASSERT_TRUE(WaitForCycle(*thread, SweepFFTThread::kTestSoundCycles + 1));
  // The test sound's 40 cycles take seconds in real time, so the look below
  // cannot miss them however the test thread is scheduled. Under DeviceLock
  // the worker is between two instrument calls: from its first counted
  // cycle on, the outputs are switched and the volume ramped.
  simtest::Library().SetInstant(0);
  thread->RequestTestSound(120);
  SimState playing{};
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] {
        std::lock_guard lock(*DeviceLock);
        const int count = thread->TestSoundCount.load();
        if (count < 1 || count >= SweepFFTThread::kTestSoundCycles) return false;
        playing = Sim();
        return true;
      },
      30000));
  EXPECT_EQ(playing.control_word, 3);
  EXPECT_EQ(playing.volume, SweepFFTThread::kTestSoundVolume / 4);
  simtest::Library().SetInstant(1);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Sim().control_word == 0 && Sim().volume == 120 / 4; }, 60000));
  EXPECT_GE(thread->TestSoundCount.load(), SweepFFTThread::kTestSoundCycles);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
}

}  // namespace
}  // namespace threadstest
