/*
 * Runs each worker test against one instrument object over the simulator. SetUp resets the
 * simulator, loads an empty scene, then creates the shared lock and the instrument and marks the
 * link as up. Start hands a worker a fresh done event and an end handler, then resumes it. The
 * wait helpers read shared state only under DeviceLock. TearDown stops the running worker and
 * waits for every platform thread to end before deleting the instrument and then the lock.
 */
#include "tests/threads/threads_fixture.h"

#include <algorithm>

#include "platform/core/main_thread.h"
#include "platform/core/thread.h"
#include "src/instrument/device_state.h"
#include "tests/support/pump_until.h"

namespace threadstest {

void ThreadsWithSim::SetUp() {
  // The reset comes before the scene load so that no fault or state from an earlier test carries
  // into this one.
  simtest::Library().Reset();
  LoadScene("");
  DeviceLock = new platform::CriticalSection;
  Hardware = new IOControl(0);
  ASSERT_TRUE(Hardware->Init());
  DeviceOk.store(true);
  MinMaxSetting.store(8);
}

void ThreadsWithSim::TearDown() {
  if (running_) StopWorkerThread(running_);
  // Every worker must have ended before the instrument object goes.
  EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 60000));
  delete Hardware;
  Hardware = nullptr;
  delete DeviceLock;
  DeviceLock = nullptr;
}

void ThreadsWithSim::LoadScene(const std::string& scene) { simtest::LoadTestScene(scene, folder_.Path()); }

void ThreadsWithSim::PrepareNarrow(double centre) {
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  ASSERT_TRUE(Hardware->SetFrequency(centre));
  ASSERT_TRUE(Hardware->SetAttenuator(0));
  ASSERT_TRUE(Hardware->SelectIfFilter(3));
}

void ThreadsWithSim::PrepareWide() { ASSERT_TRUE(Hardware->InitSpectrumMode()); }

void ThreadsWithSim::Start(const std::shared_ptr<IOThreadBase>& thread) {
  // Each start gets its own event, so StopWithinASweep's IsSet check only sees this run ending.
  thread->DoneEvent = std::make_shared<platform::Event>();
  thread->SetOnTerminate([this](platform::Thread&) {
    if (!platform::IsMainThread()) endedOffMainThread_.fetch_add(1);
    // WaitForEnd in the tests needs this count above zero as well as Finished, so a thread counts
    // as ended only once this handler has run.
    endedBySelf_.fetch_add(1);
  });
  running_ = thread;
  thread->Resume();
}

void ThreadsWithSim::SetNarrowWindow(Sweep10MhzThread& thread, bool mirror) {
  thread.StartFrequency = kIfStart;
  thread.StopFrequency = kIfStop;
  thread.StepFrequency = kIfStep;
  thread.SweepSetting = 0;
  thread.Mirror = mirror;
}

void ThreadsWithSim::SetWideRange(SweepWideThread& thread, double start, double stop, double step) {
  const bool started = thread.Started();
  // The thread is suspended only while it runs, so it cannot read the three values half written; a
  // thread not yet started reads them when resumed.
  if (started) thread.Suspend();
  thread.PendingStart.store(start);
  thread.PendingStop.store(stop);
  thread.PendingStep.store(step);
  RaiseRequest(thread.SettingsRequest);
  if (started) thread.Resume();
}

std::optional<std::uint32_t> ThreadsWithSim::StopWithinASweep(const std::function<bool(std::uint32_t)>& midSweep) {
  // Enough turns for many cycles of any worker here; one that sweeps in a
  // single call never stands within a sweep.
  constexpr int kTurns = 1000000;
  std::uint32_t atStop = 0;
  bool stopped = false;
  for (int turn = 0; turn < kTurns && !stopped && !running_->DoneEvent->IsSet(); ++turn) {
    std::lock_guard lock(*DeviceLock);
    // This is read under the lock, so the count matches the moment that Terminate lands.
    atStop = Sim().sweep_points;
    if (midSweep(atStop)) {
      running_->Terminate();
      stopped = true;
    }
  }
  if (!stopped) return std::nullopt;
  if (StopWorkerThread(running_) != WorkerStop::Stopped) return std::nullopt;
  return Sim().sweep_points - atStop;
}

bool ThreadsWithSim::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

int PeakIndex(const float* levels, int from, int to) {
  return static_cast<int>(std::max_element(levels + from, levels + to) - levels);
}

const float* RowBack(const WaterfallBuffer& water, int back) {
  const std::uint32_t rows = water.RowCount;
  // Adding twice the row count keeps the unsigned sum from wrapping; for example, 32 rows,
  // CurrentRow 0 and back 1 give (0 + 64 - 1) % 32 = 31.
  return water.Rows[(water.CurrentRow + rows * 2 - static_cast<std::uint32_t>(back)) % rows];
}

}  // namespace threadstest
