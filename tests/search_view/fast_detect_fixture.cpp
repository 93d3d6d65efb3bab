/*
 * Builds the fast-detect world against a reset simulated instrument for each test, with its EEPROM
 * file in a temp folder, and dismantles it afterwards. Waiting for the scan and search cycle comes
 * in two kinds. WaitUntil pumps the main thread and checks under DeviceLock. PollUntil only
 * sleeps, so a thread's end is not handed over while it polls. HoldSearchAtItsStart combines both
 * and returns DeviceLock held, so the search blocks until the caller releases it.
 */
#include "tests/search_view/fast_detect_fixture.h"

#include <QLabel>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/event.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"
#include "src/instrument/threads.h"
#include "src/search/fastdetect_result_panel.h"
#include "src/search/search_button_panel.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace searchtest {

namespace {

// Polls `done` without serving the main thread.
template <typename Predicate>
bool PollUntil(Predicate done, int timeoutMs = 120000) {
  // The deadline is fixed once. The function returns true as soon as `done` holds, with no sleep
  // if it already holds, and false once the deadline has passed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

void FastDetectScreenTest::SetUp() {
  simtest::SimLibrary& sim = simtest::Library();
  sim.Reset();
  sim.SetInstant(1);
  ASSERT_EQ(sim.SetEepromFile(folder_.File("eeprom.bin").c_str()), 1);
  sim.SetProbePosition(1);
  std::string error;
  // A failed build stops the test here, with the builder's message.
  ASSERT_TRUE(Build(error)) << error;
}

void FastDetectScreenTest::TearDown() { EXPECT_TRUE(Dismantle()); }

void FastDetectScreenTest::LoadScene(const std::string& scene) {
  simtest::LoadTestScene(scene, folder_.Path());
  // Hardware is initialised again after the scene is written into the folder.
  ASSERT_TRUE(Hardware->Init());
}

bool FastDetectScreenTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        // `done` reads frame state that worker threads also change, so it is checked under the
        // same lock.
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

bool FastDetectScreenTest::WaitForCycleEnd() {
  return WaitUntil([this] { return !Frame().ScanThread && !Frame().SearchThread; });
}

std::unique_lock<platform::CriticalSection> FastDetectScreenTest::HoldSearchAtItsStart() {
  // The pointer is copied first, so polling keeps watching this scan object.
  const auto scan = Frame().ScanThread;
  EXPECT_TRUE(scan != nullptr);
  if (scan) {
    // The scan's end must not be handed over before the lock below is taken. For that reason the
    // wait polls instead of pumping.
    EXPECT_TRUE(PollUntil([&] { return scan->DoneEvent->IsSet(); }));
  }
  std::unique_lock lock(*DeviceLock);
  // The scan's end is handed over here and starts the search, which then
  // waits for the lock.
  EXPECT_TRUE(testsupport::PumpUntil([this] { return Frame().SearchThread != nullptr; }, 120000));
  return lock;
}

bool FastDetectScreenTest::WaitForSearchAlarm() {
  const auto search = Frame().SearchThread;
  // Gives false at once when no search is running.
  return search && PollUntil([&] { return search->Alarm.load() != 0; });
}

std::vector<PanelLine> FastDetectScreenTest::Panels() const {
  std::vector<PanelLine> lines;
  for (const ResultPanel* panel : frame_->ResultPanels())
    lines.push_back({panel->SenderLabel->text().toStdString(), panel->KindLabel->text().toStdString(),
                     panel->Frequency});
  return lines;
}

ResultPanel* FastDetectScreenTest::PanelAt(double mhz) const {
  for (ResultPanel* panel : frame_->ResultPanels())
    if (std::fabs(panel->Frequency - mhz) < 0.2) return panel;
  return nullptr;
}

std::string FastDetectScreenTest::Caption() const { return frame_->Panel1->text().toStdString(); }

}  // namespace searchtest
