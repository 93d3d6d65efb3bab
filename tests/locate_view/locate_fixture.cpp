#include "tests/locate_view/locate_fixture.h"

#include "platform/core/critical_section.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"
#include "tests/support/pump_until.h"

namespace locatetest {

void LocateScreenTest::SetUp() {
  simtest::SimLibrary& sim = simtest::Library();
  sim.Reset();
  // Resets the simulator to instant timing with a fresh EEPROM file in the test's folder and the
  // probe at its transmitter, then makes the program globals on the host widget and shows it.
  // TearDown frees those globals again. LoadScene swaps in the test's own scene and initialises
  // the hardware on it. WaitUntil runs each check under DeviceLock while serving the main thread.
  sim.SetInstant(1);
  ASSERT_EQ(sim.SetEepromFile(folder_.File("eeprom.bin").c_str()), 1);
  // The probe at its transmitter: its bar stays lit.
  sim.SetProbePosition(1.0);
  std::string error;
  ASSERT_TRUE(globals_.Make(error, host_, nullptr)) << error;
  panel_.resize(789, 207);
  host_.show();
}

void LocateScreenTest::TearDown() { EXPECT_TRUE(globals_.Free(60000)); }

void LocateScreenTest::LoadScene(const std::string& scene) {
  simtest::LoadTestScene(scene, folder_.Path());
  ASSERT_TRUE(Hardware->Init());
}

bool LocateScreenTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        // DeviceLock is held around each call of `done`, so a check reads a screen's worker and
        // buffers under the same lock the tests take for direct reads.
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

}  // namespace locatetest
