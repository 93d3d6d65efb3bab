/*
 * Each search-screen test starts on a freshly reset simulated instrument with an empty scene,
 * makes the process-wide objects and then the volume frame, and shows the host and panel. TearDown
 * frees the globals within 60 s before it deletes the volume frame and the INI service, and nulls
 * both pointers. WaitUntil runs each check under DeviceLock, so a check can read buffers that
 * workers write.
 */
#include "tests/search_view/search_fixture.h"

#include <mutex>

#include "src/instrument/device_state.h"
#include "src/services/iniservice.h"
#include "src/spectrum/volumeframeunit.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace searchtest {

void SearchScreenTest::SetUp() {
  simtest::Library().Reset();
  LoadScene("");
  std::string error;
  ASSERT_TRUE(globals_.Make(error, host_, nullptr)) << error;
  VolumeFrame = new TVolumeFrame;
  panel_.resize(1200, 110);
  host_.show();
  panel_.show();
}

void SearchScreenTest::TearDown() {
  EXPECT_TRUE(globals_.Free(60000));
  delete VolumeFrame;
  VolumeFrame = nullptr;
  delete Ini;
  Ini = nullptr;
}

void SearchScreenTest::LoadScene(const std::string& scene) { simtest::LoadTestScene(scene, folder_.Path()); }

bool SearchScreenTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

void SearchScreenTest::UseIni() { Ini = new IniService(folder_.Path()); }

}  // namespace searchtest
