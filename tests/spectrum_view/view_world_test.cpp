/*
 * Helpers for the spectrum-view tests: carrier scene text, the frequency-to-narrow-point mapping,
 * and a peak search with a floor check on level buffers. The fixture resets the simulated library,
 * loads an empty scene and builds the world before each test, then dismantles it. Waits pump the
 * main thread and test their condition under DeviceLock, so a check never reads a buffer while
 * another holder has the lock.
 */
#include "tests/spectrum_view/view_world_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "src/display/display_std.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {

namespace {
// A carrier stands this far above the floor (levels 0 to 255).
constexpr float kAboveFloor = 40.0f;
// Half the overview's search around an expected bin: 100 MHz.
constexpr int kWideRadius = 2000;
}  // namespace

std::string Carrier(double mhz) {
  return "[transmitter carrier]\nfrequency = " + std::to_string(mhz * 1e6) +
         " Hz\nlevel = 30 dB\nkind = carrier\n";
}

// One point per 10 kHz with the centre at point 499: centre 300 and 301 MHz give lround(5.99 ×
// 100) = 599.
int NarrowPoint(double centreMHz, double mhz) { return static_cast<int>(std::lround((mhz - centreMHz + 4.99) * 100)); }

int PeakIn(const NormalBuffer& levels, int from, int to) {
  // The range is cut to the buffer, so a search window near either end stays in bounds; the first
  // of equal maxima wins, and its index counts from Values[0].
  from = std::max(from, 0);
  to = std::min<int>(to, levels.Count);
  if (from >= to) return -1;
  return static_cast<int>(std::max_element(&levels.Values[from], &levels.Values[to]) - &levels.Values[0]);
}

bool StandsOut(const NormalBuffer& levels, int peak, int expected, int tolerance, int floorPoint) {
  // A missing peak (-1) fails at once; otherwise it must lie within tolerance and exceed the floor
  // point's level by kAboveFloor.
  return peak >= 0 && std::abs(peak - expected) <= tolerance &&
         levels.Get(peak) > levels.Get(floorPoint) + kAboveFloor;
}

void ViewWorldTest::SetUp() {
  // The library is reset before the scene loads and the world builds, so no state carries over
  // from an earlier test.
  simtest::Library().Reset();
  LoadScene("");
  std::string error;
  ASSERT_TRUE(Build(error)) << error;
}

void ViewWorldTest::TearDown() { EXPECT_TRUE(Dismantle()); }

void ViewWorldTest::LoadScene(const std::string& scene) { simtest::LoadTestScene(scene, folder_.Path()); }

void ViewWorldTest::SetTuning(double centreMHz, double spanMHz) {
  Tuning->CenterFrequency = centreMHz * 1e6;
  Tuning->Span = spanMHz * 1e6;
}

bool ViewWorldTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        // The lock is taken per check, so workers can run between checks while the main thread is
        // pumped.
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

bool ViewWorldTest::SymbolShown(const StdDisplay& display, int symbol) {
  const DisplaySymbolBase* shown = display.Symbols->GetSymbol(symbol);
  return shown && shown->Visible;
}

void ViewWorldTest::TurnVolumeUp() {
  volume_.MoveSlider(-1000);
  volume_.MoveSlider(158);  // 60 + 158 x 180 / 203
  ASSERT_EQ(volume_.Volume, 200);
}

bool ViewWorldTest::WaitForNarrowRowPeak(const AnalyzerView& view, int row, int expected, int tolerance) {
  // The floor is read in the half away from the peak: an expected point below half of
  // kNarrowPoints reads point 950, otherwise 50.
  const int floorPoint = expected < AnalyzerView::kNarrowPoints / 2 ? 950 : 50;
  return WaitUntil([&] {
    const std::unique_ptr<NormalBuffer> levels = view.Levels().NarrowRow(row);
    return StandsOut(*levels, PeakIn(*levels, 0, AnalyzerView::kNarrowPoints), expected, tolerance, floorPoint);
  });
}

bool ViewWorldTest::WaitForWideRowPeak(const AnalyzerView& view, int row, int expected, int tolerance) {
  return WaitUntil([&] {
    const std::unique_ptr<NormalBuffer> levels = view.Levels().WideRow(row);
    // The floor is read at the search window's upper edge, 100 MHz above the expected bin.
    return StandsOut(*levels, PeakIn(*levels, expected - kWideRadius, expected + kWideRadius), expected, tolerance,
                     expected + kWideRadius);
  });
}

}  // namespace spectrumtest
