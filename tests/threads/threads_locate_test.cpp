// The locating threads against the simulated instrument: the probe as it
// nears its transmitter, the key's beep, the probe set-up in the EEPROM, the
// digital and pulse views of a bursty sender, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/locale_format.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/threads_locate_tracking.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

constexpr double kTransmitter = 1000e6;
const std::string kApproachedCarrier =
    "[transmitter t]\nfrequency = 1000 MHz\nlevel = 40 dB\n[probe]\nsource = t\nfar = -30 dB\n";

// The probe display's text as a number ("2.90" in any locale).
double DisplayValue(const SimState& state) {
  std::string text(state.display_text, strnlen(state.display_text, sizeof state.display_text));
  std::replace(text.begin(), text.end(), platform::LocaleDecimalSeparator(), '.');
  return std::stod(text);
}

class LocateThreads : public ThreadsWithSim {
 protected:
  std::shared_ptr<SonarThread> StartSonar(double centre, int points = 400) {
    auto thread = std::make_shared<SonarThread>(centre);
    thread->Buffer = std::make_shared<DigitalBuffer>(points);
    Start(thread);
    return thread;
  }
  std::shared_ptr<VlfSonarThread> StartVlfSonar(double centre) {
    auto thread = std::make_shared<VlfSonarThread>(centre);
    thread->Buffer = std::make_shared<DigitalBuffer>(VlfSonarThread::kPoints);
    Start(thread);
    return thread;
  }
  std::shared_ptr<FieldLocateThread> StartField(double centre) {
    auto thread = std::make_shared<FieldLocateThread>();
    thread->Buffer = std::make_shared<DigitalBuffer>(400);
    thread->StartCenter = centre;
    thread->Center.store(centre);
    Start(thread);
    return thread;
  }
  std::shared_ptr<DigFieldLocateThread> StartDigital(double centre, bool pulse) {
    PrepareNarrow(centre);
    auto thread = std::make_shared<DigFieldLocateThread>();
    thread->Buffer = std::make_shared<DigitalBuffer>(DigFieldLocateThread::kPoints);
    thread->Waterfall = std::make_shared<DigitalWaterBuffer>(DigFieldLocateThread::kPoints, 100);
    thread->Center = centre;
    thread->PulseMode.store(pulse);
    Start(thread);
    return thread;
  }
  // Waits for `passes` more passes of a locating thread.
  template <typename Thread>
  bool WaitPasses(const Thread& thread, unsigned passes) {
    const unsigned target = thread.Passes.load() + passes;
    return WaitUntil([&] { return thread.Passes.load() >= target || thread.Finished(); });
  }
};

TEST_F(LocateThreads, SonarBarAndDisplayRiseAsTheProbeNearsItsTransmitter) {
  LoadScene(kApproachedCarrier);
  simtest::Library().SetProbePosition(0.1);
  auto thread = StartSonar(kTransmitter);
  // From the full bar at the start the average settles on the far reading.
  ASSERT_TRUE(WaitUntil([&] { return thread->Average.load() < 30; }));
  ASSERT_TRUE(WaitPasses(*thread, 2));
  const SimState far = Sim();
  const double farValue = DisplayValue(far);

  simtest::Library().SetProbePosition(0.9);
  ASSERT_TRUE(WaitUntil([&] { return thread->Average.load() > 170; }));
  ASSERT_TRUE(WaitPasses(*thread, 2));
  const SimState near = Sim();
  EXPECT_GT(near.led_count, far.led_count + 15);
  EXPECT_GT(DisplayValue(near), farValue + 1.0);
  EXPECT_TRUE(thread->ProbePresent.load());
  // The probe pot took the stored set-up.
  EXPECT_EQ(near.probe_pot[0], 127);
  EXPECT_EQ(near.probe_pot[1], 168);
}

TEST_F(LocateThreads, SonarShowsTheSweepOfItsWindowAndTracksTheTransmitter) {
  LoadScene(kApproachedCarrier);
  simtest::Library().SetProbePosition(1.0);
  // 1 MHz below the transmitter: the carrier lies 40 points above the middle
  // (the bytes reversed, so row 0 runs up in frequency).
  auto thread = StartSonar(kTransmitter - 1e6);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  {
    std::lock_guard lock(*DeviceLock);
    EXPECT_NEAR(PeakIndex(thread->Buffer->Rows[0], 0, 400), 240, 2);
  }
  thread->SetMarkers(true);
  ASSERT_TRUE(WaitUntil([&] { return std::abs(thread->Center.load() - kTransmitter) <= 2 * SonarThread::kStep; }))
      << thread->Center.load();
  thread->SetMarkers(false);
  EXPECT_DOUBLE_EQ(thread->StartCenter, kTransmitter - 1e6);
}

TEST_F(LocateThreads, SonarSettingsReachThePotAndTheEepromAndSurviveARestart) {
  auto thread = StartSonar(kTransmitter);
  ASSERT_TRUE(WaitPasses(*thread, 1));
  thread->RequestSettings(175, 99, true);
  ASSERT_TRUE(WaitUntil([&] { return Sim().probe_pot[0] == 99 && Sim().probe_pot[1] == 175; }));
  ASSERT_TRUE(WaitPasses(*thread, 1));
  // Without store only the pot changes.
  thread->RequestSettings(160, 40, false);
  ASSERT_TRUE(WaitUntil([&] { return Sim().probe_pot[0] == 40 && Sim().probe_pot[1] == 160; }));
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);

  // The simulator starts again from its EEPROM file.
  LoadScene("");
  std::uint8_t eeprom[256] = {};
  simtest::Library().ReadEeprom(eeprom);
  EXPECT_EQ(eeprom[17], 99);
  EXPECT_EQ(eeprom[18], 175);
  auto again = StartSonar(kTransmitter);
  ASSERT_TRUE(WaitPasses(*again, 1));
  EXPECT_EQ(Sim().probe_pot[0], 99);
  EXPECT_EQ(Sim().probe_pot[1], 175);
}

TEST_F(LocateThreads, SonarEndsQuietlyWhenTheProbeIsPulledOut) {
  auto thread = StartSonar(kTransmitter);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  simtest::Library().SetFault("probe_absent", 1);
  ASSERT_TRUE(WaitUntil([&] { return endedBySelf_.load() == 1; }));
  EXPECT_FALSE(thread->Failed.load());
  EXPECT_FALSE(thread->ProbePresent.load());
  EXPECT_TRUE(DeviceOk.load());
}

TEST_F(LocateThreads, SonarProbeReadThatFailsWhileTheProbeAnswersIsAFailure) {
  constexpr int kProbeChannel = 4;
  auto thread = StartSonar(kTransmitter);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  // The probe's chips answer on the bus; its reading never comes.
  ASSERT_EQ(simtest::Library().SetFault("mute_channel", kProbeChannel), 1);
  ASSERT_TRUE(WaitUntil([&] { return endedBySelf_.load() == 1; }));
  EXPECT_TRUE(thread->Failed.load());
  EXPECT_TRUE(thread->ProbePresent.load());
}

TEST_F(LocateThreads, SonarWithoutProbeEndsQuietlyAtItsFirstReading) {
  simtest::Library().SetFault("probe_absent", 1);
  auto thread = StartVlfSonar(1.25e6);
  ASSERT_TRUE(WaitUntil([&] { return endedBySelf_.load() == 1; }));
  EXPECT_FALSE(thread->Failed.load());
  EXPECT_EQ(thread->Passes.load(), 0u);
}

TEST_F(LocateThreads, VlfSonarSweepsItsWindowOnTheVlfSection) {
  LoadScene("[transmitter v]\nfrequency = 1.3 MHz\nlevel = 40 dB\nvlf = 1\n[probe]\nsource = v\n");
  simtest::Library().SetProbePosition(0.8);
  auto thread = StartVlfSonar(1.25e6);
  ASSERT_TRUE(WaitUntil([&] { return thread->Average.load() < 200 && thread->Passes.load() > 2; }));
  EXPECT_EQ(Sim().vlf_on, 1);
  std::lock_guard lock(*DeviceLock);
  // 50 kHz above the centre: 20 points of 2.5 kHz above the middle.
  EXPECT_NEAR(PeakIndex(thread->Buffer->Rows[0], 0, VlfSonarThread::kPoints), 100, 3);
}

TEST_F(LocateThreads, FieldClockFallsAsTheProbeNearsItsTransmitter) {
  LoadScene(kApproachedCarrier);
  PrepareNarrow(kTransmitter);
  simtest::Library().SetProbePosition(0.0);
  auto thread = StartField(kTransmitter);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  std::vector<int> clocks;
  for (double position : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    simtest::Library().SetProbePosition(position);
    ASSERT_TRUE(WaitPasses(*thread, 3));
    clocks.push_back(Sim().probe_pot[1]);
  }
  EXPECT_EQ(clocks.front(), FieldLocateThread::kSlowestClock);
  for (std::size_t k = 1; k < clocks.size(); ++k) EXPECT_LE(clocks[k], clocks[k - 1]) << k;
  EXPECT_LT(clocks.back(), clocks.front() - 20);
}

// 500 kHz above the transmitter, the carrier's run lies 50 points below
// the middle of the window: tracking moves the centre onto it, and back to
// the start when no run is left.
TEST_F(LocateThreads, FieldTrackingMovesOntoTheNearestRunAndFallsBackToTheStart) {
  constexpr double kStart = kTransmitter + 0.5e6;
  LoadScene(kApproachedCarrier);
  PrepareNarrow(kTransmitter);
  simtest::Library().SetProbePosition(1.0);
  auto thread = StartField(kStart);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  EXPECT_DOUBLE_EQ(thread->Center.load(), kStart);

  thread->SetMarkers(true);
  ASSERT_TRUE(WaitUntil([&] {
    return std::abs(thread->Center.load() - kTransmitter) <= 2 * FieldLocateThread::kStep;
  })) << thread->Center.load();
  ASSERT_TRUE(WaitPasses(*thread, 2));
  {
    std::lock_guard lock(*DeviceLock);
    const float* middles = thread->Buffer->Rows[locate::kRunMiddlesRow];
    EXPECT_GT(*std::max_element(middles, middles + 400), 0.0f);
  }

  ASSERT_EQ(simtest::Library().SwitchTransmitter("t", 0), 1);
  ASSERT_TRUE(WaitUntil([&] { return thread->Center.load() == kStart; })) << thread->Center.load();
  ASSERT_TRUE(WaitPasses(*thread, 2));
  EXPECT_DOUBLE_EQ(thread->Center.load(), kStart);
  EXPECT_TRUE(thread->Tracking.load());
  EXPECT_FALSE(thread->Failed.load());
}

TEST_F(LocateThreads, KeyPressBeepsAndTakesANewReference) {
  LoadScene(kApproachedCarrier);
  PrepareNarrow(kTransmitter);
  simtest::Library().SetProbePosition(0.0);
  auto thread = StartField(kTransmitter);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  const unsigned plays = Sim().plays;
  const unsigned searches = thread->GainSearches.load();
  simtest::Library().SetProbePosition(1.0);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  EXPECT_LT(Sim().probe_pot[1], FieldLocateThread::kSlowestClock);

  simtest::Library().SetFault("key_pressed", 1);
  ASSERT_TRUE(WaitUntil([&] { return Sim().plays > plays; }));
  simtest::Library().SetFault("key_pressed", 0);
  ASSERT_TRUE(WaitUntil([&] { return thread->GainSearches.load() > searches && !thread->Recalibrate.load(); }));
  ASSERT_TRUE(WaitPasses(*thread, 2));
  // The level at the press is the new reference: the clock is slow again.
  EXPECT_EQ(Sim().probe_pot[1], FieldLocateThread::kSlowestClock);
}

TEST_F(LocateThreads, GainSearchEndsWhenTheAttenuatorCannotReachTheWindow) {
  // An attenuator without effect: no step brings the level into the window.
  LoadScene("attenuator_step = 0 dB\n[transmitter t]\nfrequency = 1000 MHz\nlevel = 45 dB\n");
  PrepareNarrow(kTransmitter);
  auto thread = StartField(kTransmitter);
  ASSERT_TRUE(WaitPasses(*thread, 2));
  EXPECT_EQ(thread->GainSearches.load(), 1u);
  EXPECT_FALSE(thread->Failed.load());
}

TEST_F(LocateThreads, DigitalViewMarksABurstySender) {
  LoadScene("[transmitter d]\nfrequency = 1000 MHz\nlevel = 40 dB\nkind = digital\n");
  auto bursty = StartDigital(kTransmitter, false);
  ASSERT_TRUE(WaitPasses(*bursty, DigFieldLocateThread::kHistoryLength + 1));
  const double burstyLevel = bursty->Level.load();
  ASSERT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);

  LoadScene("[transmitter c]\nfrequency = 1000 MHz\nlevel = 40 dB\n");
  auto steady = StartDigital(kTransmitter, false);
  ASSERT_TRUE(WaitPasses(*steady, DigFieldLocateThread::kHistoryLength + 1));
  EXPECT_GT(burstyLevel, 4 * steady->Level.load() + 20) << steady->Level.load();
}

TEST_F(LocateThreads, PulseModeFillsTheWaterfall) {
  LoadScene("[transmitter d]\nfrequency = 1000 MHz\nlevel = 40 dB\nkind = digital\n");
  auto thread = StartDigital(kTransmitter, true);
  ASSERT_TRUE(WaitPasses(*thread, 120));
  std::lock_guard lock(*DeviceLock);
  const DigitalWaterBuffer& water = *thread->Waterfall;
  int filled = 0;
  for (int row = 0; row < static_cast<int>(water.RowCount); ++row) {
    const float* values = water.GetBufferForDisplay(row, 0);
    if (*std::max_element(values, values + DigFieldLocateThread::kPoints) > 0.3f) ++filled;
  }
  EXPECT_EQ(filled, 100);
  EXPECT_GT(thread->Buffer->Rows[5][0], 100.0f);  // the peak
}

// The VLF sonar's probe read, as its loop takes it.
class VlfProbeReader : public VlfSonarThread {
 public:
  VlfProbeReader() : VlfSonarThread(1.25e6) {}
  using ProbeThread::ProbeRead;
  ProbeRead Read() { return ReadProbe(kSettleMs); }
};

// A stop within the VLF probe read's settling pause ends the read there:
// the probe is neither read nor shown.
TEST_F(LocateThreads, AStopWithinTheVlfProbeSettlingEndsTheReadUnshown) {
  LoadScene(kApproachedCarrier);
  auto reader = std::make_shared<VlfProbeReader>();
  reader->Terminate();
  const SimState before = Sim();
  EXPECT_EQ(reader->Read(), VlfProbeReader::ProbeRead::Stopped);
  EXPECT_EQ(reader->Average.load(), ProbeThread::kStartAverage);
  EXPECT_EQ(Sim().led_count, before.led_count);
  EXPECT_EQ(std::string(Sim().display_text, 4), std::string(before.display_text, 4));
  EXPECT_FALSE(reader->Failed.load());
}

// A stop within the VLF sonar's set-up ends it at its first switch
// settling, without a failure: the VLF section is never switched on.
TEST_F(LocateThreads, AStopWithinTheVlfSonarSetUpEndsItWithoutAFailure) {
  LoadScene(kApproachedCarrier);
  auto thread = std::make_shared<VlfSonarThread>(1.25e6);
  thread->Buffer = std::make_shared<DigitalBuffer>(VlfSonarThread::kPoints);
  thread->Terminate();
  Start(thread);
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  EXPECT_EQ(Sim().vlf_on, 0);
  EXPECT_FALSE(thread->Failed.load());
  EXPECT_TRUE(DeviceOk.load());
}

// A stop asked before a sonar worker's volume ramp ends the ramp after its
// first step: the lock is held a step at a time.
TEST_F(LocateThreads, SonarRampEndsAfterOneStepWhenStopped) {
  LoadScene(kApproachedCarrier);
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    {
      std::lock_guard lock(*DeviceLock);
      if (kind == 0) StartSonar(kTransmitter);
      else StartVlfSonar(1.25e6);
      running_->Terminate();
    }
    EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
    EXPECT_EQ(Sim().volume, 0);
  }
}

// Every locating thread ends on the screen's stop in real time, whatever
// step it is in (the field thread is in its gain search at first).
TEST_F(LocateThreads, EveryThreadStopsPromptlyInRealTime) {
  LoadScene(kApproachedCarrier);
  simtest::Library().SetInstant(0);
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    switch (kind) {
      case 0: StartSonar(kTransmitter); break;
      case 1: StartVlfSonar(1.25e6); break;
      case 2: StartField(kTransmitter); break;
      default: StartDigital(kTransmitter, true); break;
    }
    EXPECT_EQ(StopWorkerThread(running_, 5000), WorkerStop::Stopped);
  }
  EXPECT_TRUE(DeviceOk.load());
  EXPECT_EQ(endedBySelf_.load(), 0);
}

}  // namespace
}  // namespace threadstest
