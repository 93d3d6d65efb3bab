// The mobile-band worker against the simulated instrument.
#include <gtest/gtest.h>

#include <mutex>

#include <algorithm>
#include <string>

#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

using Alarm = std::shared_ptr<std::atomic<std::uint8_t>>;

// Starts the mobile-band worker against the simulated instrument and shares three alarm flags with
// it, so each test can read what the worker decided from the flags and the band buffers.
class Mobil : public ThreadsWithSim {
 protected:
  // As the mobile-band screen starts its worker.
  std::shared_ptr<MobilThread> StartMobil(int sensitivity = 70) {
    // Each band buffer gets one point per channel of its band: 175, 375, 120 and 10; the handset
    // cases' expected channels index these buffers.
    auto thread = std::make_shared<MobilThread>();
    thread->BufferGSM900 = std::make_shared<DigitalBuffer>(175);
    thread->BufferGSM1800 = std::make_shared<DigitalBuffer>(375);
    thread->BufferGSM2100 = std::make_shared<DigitalBuffer>(120);
    thread->BufferDect = std::make_shared<DigitalBuffer>(10);
    // The worker gets handles to the fixture's own atomics, so the test sees each alarm as the
    // worker writes it; DECT has no alarm.
    thread->AlarmGSM900 = alarms_[0];
    thread->AlarmGSM1800 = alarms_[1];
    thread->AlarmGSM2100 = alarms_[2];
    thread->SensitivityGSM900.store(sensitivity);
    thread->SensitivityGSM1800.store(sensitivity);
    thread->SensitivityGSM2100.store(sensitivity);
    // Raised before the start, so the worker takes these sensitivities into its thresholds from
    // its first passes.
    RaiseRequest(thread->SensitivityChanged);
    Start(thread);
    return thread;
  }
  // Polls through PumpUntil with a 60000 bound and returns false if the worker never reaches
  // `count` passes.
  bool WaitForPasses(const MobilThread& thread, int count) {
    return testsupport::PumpUntil([&] { return thread.PassCount.load() >= count; }, 60000);
  }
  std::array<Alarm, 3> alarms_{std::make_shared<std::atomic<std::uint8_t>>(0),
                               std::make_shared<std::atomic<std::uint8_t>>(0),
                               std::make_shared<std::atomic<std::uint8_t>>(0)};
};

// band indexes both alarms_ and the buffers list (0 GSM900, 1 GSM1800, 2 GSM2100); channel is the
// expected peak index in that band's buffer.
struct HandsetCase {
  const char* name;
  const char* frequency;
  int band;
  int channel;  // of the band buffer
  // Lets gtest print a case by its name rather than its bytes.
  friend void PrintTo(const HandsetCase& c, std::ostream* out) { *out << c.name; }
};

class MobilHandset : public Mobil, public testing::WithParamInterface<HandsetCase> {};

// The handset starts talking after the worker has measured its noise
// reference: the test moves the scene clock to its start.
TEST_P(MobilHandset, RaisesItsBandsAlarmWhenItStarts) {
  const HandsetCase c = GetParam();
  LoadScene(std::string("[transmitter handset]\nfrequency = ") + c.frequency +
            "\nlevel = 30 dB\nkind = digital\nstart = 1000 s\nburst_period = 4.615 ms\nduty = 0.125\n");
  auto thread = StartMobil();
  // After one quiet pass no band may alarm, since the handset only starts at 1000 s on the scene
  // clock.
  ASSERT_TRUE(WaitForPasses(*thread, 1));
  for (const Alarm& alarm : alarms_) EXPECT_EQ(alarm->load(), 0);

  simtest::Library().AdvanceTime(1000);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return alarms_[c.band]->load() == 1; }, 60000));
  // The handset must alarm only its own band.
  for (int band = 0; band < 3; ++band) {
    if (band != c.band) {
      EXPECT_EQ(alarms_[band]->load(), 0) << "band " << band;
    }
  }
  const DigitalBuffer* buffers[] = {thread->BufferGSM900.get(), thread->BufferGSM1800.get(),
                                    thread->BufferGSM2100.get()};
  // The worker writes these rows, so they are read under the device lock.
  std::lock_guard lock(*DeviceLock);
  const DigitalBuffer& rows = *buffers[c.band];
  const int peak = PeakIndex(rows.Rows[MobilThread::kLevelRow], 0, static_cast<int>(rows.Count));
  EXPECT_NEAR(peak, c.channel, 6);  // a burst seen through the 2 MHz filter
  // HoldLevels alarms only on a held level above its threshold, so the peak must exceed it here.
  EXPECT_GT(rows.Rows[MobilThread::kLevelRow][peak], rows.Rows[MobilThread::kThresholdRow][peak]);
}

INSTANTIATE_TEST_SUITE_P(Bands, MobilHandset,
                         testing::Values(HandsetCase{"Gsm900", "897.4 MHz", 0, 87},
                                         HandsetCase{"Gsm1800", "1747.8 MHz", 1, 189},
                                         HandsetCase{"Umts", "1950 MHz", 2, 60}),
                         [](const testing::TestParamInfo<HandsetCase>& info) { return std::string(info.param.name); });

TEST_F(Mobil, ThresholdsFollowTheSensitivityWhileRunning) {
  auto thread = StartMobil(40);
  ASSERT_TRUE(WaitForPasses(*thread, 1));
  float before = 0;
  // The threshold row stays zero until the worker's first threshold pass, so this polls until it
  // is set.
  ASSERT_TRUE(WaitUntil([&] {
    before = thread->BufferGSM900->Rows[MobilThread::kThresholdRow][50];
    return before > 0;
  }));
  thread->SensitivityGSM900.store(100);
  RaiseRequest(thread->SensitivityChanged);
  // Threshold is reference plus sensitivity, capped at 255: going from 40 to 100 raises it by
  // exactly 60, e.g. 110 to 170, as long as the reference is at most 155.
  ASSERT_TRUE(WaitUntil([&] { return thread->BufferGSM900->Rows[MobilThread::kThresholdRow][50] == before + 60; }));
}

TEST_F(Mobil, BurstyDectBaseShowsItsSpread) {
  LoadScene("[transmitter dect]\nfrequency = 1888.704 MHz\nlevel = 28 dB\nkind = digital\n"
            "burst_period = 10 ms\nduty = 0.08\n");
  auto thread = StartMobil();
  ASSERT_TRUE(WaitForPasses(*thread, 2));
  std::lock_guard lock(*DeviceLock);
  const float* levels = thread->BufferDect->Rows[MobilThread::kLevelRow];
  EXPECT_EQ(PeakIndex(levels, 0, 10), 5);
  EXPECT_GT(levels[5], 100.0f);
  EXPECT_LT(levels[0], 40.0f);
}

// Only the GSM1800 buffer is given, so the GSM900 band is never measured and its alarm keeps the 1
// set here.
TEST_F(Mobil, BandWithoutBufferIsSkipped) {
  auto thread = std::make_shared<MobilThread>();
  thread->BufferGSM1800 = std::make_shared<DigitalBuffer>(375);
  thread->AlarmGSM900 = alarms_[0];
  alarms_[0]->store(1);  // keeps its last value
  Start(thread);
  ASSERT_TRUE(WaitForPasses(*thread, 2));
  EXPECT_EQ(alarms_[0]->load(), 1);
  EXPECT_FALSE(thread->Failed);
}

TEST_F(Mobil, StopEndsTheThreadWithinOnePass) {
  auto thread = StartMobil();
  ASSERT_TRUE(WaitForPasses(*thread, 1));
  // The stop request goes in while the worker is between two instrument
  // calls: from then on it may finish the pass it is in, and no other.
  int before = 0;
  {
    // Holding the device lock keeps the worker between two instrument calls while the stop goes
    // in, bounding it to the pass it is in.
    std::lock_guard lock(*DeviceLock);
    before = thread->PassCount.load();
    thread->Terminate();
  }
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_LE(thread->PassCount.load(), before + 1);
  // The worker was stopped from outside, so it must not count as ending by itself.
  EXPECT_EQ(endedBySelf_.load(), 0);
}

TEST_F(Mobil, LostInstrumentEndsTheThreadAsFailed) {
  auto thread = StartMobil();
  ASSERT_TRUE(WaitForPasses(*thread, 1));
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return endedBySelf_.load() == 1; }, 30000));
  EXPECT_TRUE(thread->Failed);
  // The worker has already ended on its own; this drops the fixture's handle to it.
  running_.reset();
}

}  // namespace
}  // namespace threadstest
