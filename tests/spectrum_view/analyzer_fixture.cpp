#include "tests/spectrum_view/analyzer_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/core/critical_section.h"
#include "platform/core/thread.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"
#include "src/services/settings_rangedefs.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace spectrumtest {

std::string Carrier(double mhz) {
  return "[transmitter carrier]\nfrequency = " + std::to_string(mhz * 1e6) +
         " Hz\nlevel = 30 dB\nkind = carrier\n";
}

int NarrowPoint(double centreMHz, double mhz) { return static_cast<int>(std::lround((mhz - centreMHz + 4.99) * 100)); }

void AnalyzerViewTest::SetUp() {
  simtest::Library().Reset();
  LoadScene("");
  std::string error;
  ASSERT_TRUE(Build(error)) << error;
}

void AnalyzerViewTest::TearDown() { EXPECT_TRUE(Dismantle()); }

void AnalyzerViewTest::LoadScene(const std::string& scene) { simtest::LoadTestScene(scene, folder_.Path()); }

void AnalyzerViewTest::SetTuning(double centreMHz, double spanMHz) {
  Tuning->CenterFrequency = centreMHz * 1e6;
  Tuning->Span = spanMHz * 1e6;
}

bool AnalyzerViewTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

namespace {
// A carrier stands this far above the floor (levels 0 to 255).
constexpr float kAboveFloor = 40.0f;

int PeakIn(const NormalBuffer& levels, int from, int to) {
  from = std::max(from, 0);
  to = std::min<int>(to, levels.Count);
  if (from >= to) return -1;
  return static_cast<int>(std::max_element(&levels.Values[from], &levels.Values[to]) - &levels.Values[0]);
}

bool StandsOut(const NormalBuffer& levels, int peak, int expected, int tolerance, int floorPoint) {
  return peak >= 0 && std::abs(peak - expected) <= tolerance &&
         levels.Get(peak) > levels.Get(floorPoint) + kAboveFloor;
}
}  // namespace

int AnalyzerViewTest::WidePeakBin(int around, int radius) const {
  return PeakIn(*view_->OverviewBuffer, around - radius, around + radius);
}

int AnalyzerViewTest::NarrowPeakPoint() const {
  return PeakIn(*view_->NarrowBuffer, 0, TUAnalyzerFrame::kNarrowPoints);
}

bool AnalyzerViewTest::WaitForWidePeak(int expected, int tolerance) {
  constexpr int kRadius = 2000;  // 100 MHz
  return WaitUntil([&] {
    return StandsOut(*view_->OverviewBuffer, WidePeakBin(expected, kRadius), expected, tolerance, expected + kRadius);
  });
}

bool AnalyzerViewTest::WaitForNarrowPeak(int expected, int tolerance) {
  const int floorPoint = expected < TUAnalyzerFrame::kNarrowPoints / 2 ? 950 : 50;
  return WaitUntil([&] {
    return StandsOut(*view_->NarrowBuffer, NarrowPeakPoint(), expected, tolerance, floorPoint);
  });
}

void AnalyzerViewTest::TurnVolumeUp() {
  volume_.MoveSlider(-1000);
  volume_.MoveSlider(158);  // 60 + 158 x 180 / 203
  ASSERT_EQ(volume_.Volume, 200);
}

void AnalyzerViewTest::ReportUnlimitedWindow(double centre, double span) {
  frequency_.Center = centre;
  frequency_.Span = span;
  frequency_.Start = centre - span / 2;
  frequency_.Stop = frequency_.Start + span;
  frequency_.OnChange();
}

bool AnalyzerViewTest::WaitForSweptWindow() {
  const bool wide = view_->WideRunning();
  const NormalBuffer& levels = wide ? *view_->OverviewBuffer : *view_->NarrowBuffer;
  const int first = wide ? static_cast<int>(view_->OverviewDisplay->FirstIndex) : 0;
  const int last = wide ? static_cast<int>(view_->OverviewDisplay->LastIndex) : TUAnalyzerFrame::kNarrowPoints;
  return WaitUntil([&] {
    return std::all_of(&levels.Values[first], &levels.Values[last], [](float level) { return level > 0; });
  });
}

bool AnalyzerViewTest::SymbolShown(const StdDisplay& display, int symbol) const {
  const DisplaySymbolBase* shown = display.Symbols->GetSymbol(symbol);
  return shown && shown->Visible;
}

}  // namespace spectrumtest
