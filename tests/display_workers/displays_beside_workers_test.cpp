// Displays draw the buffers of a running worker without DeviceLock: they
// read where the worker stands (waterfall ring position, marked range)
// through the buffers' hand-over fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "src/display/display_std.h"
#include "tests/displays/recording_display.h"
#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

constexpr int kDrawnLines = 15;  // of a 16-row ring: the slot written next is not drawn

using DisplaysBesideWorkers = ThreadsWithSim;

// The palette entry of a drawn pixel.
int PaletteIndexOf(const StdDisplay& display, platform::gfx::Argb pixel) {
  const auto& palette = display.WaterPalette;
  return static_cast<int>(std::find(palette.begin(), palette.end(), pixel) - palette.begin());
}

TEST_F(DisplaysBesideWorkers, WaterfallShowsTheRowsItsWorkerInserts) {
  LoadScene("[transmitter t]\nfrequency = 101 MHz\nlevel = 40 dB\n");
  PrepareNarrow(100e6);
  auto thread = std::make_shared<SweepIntensityThread>();
  SetNarrowWindow(*thread);
  thread->Levels = std::make_shared<NormalBuffer>(1000);
  thread->Waterfall = std::make_shared<WaterfallBuffer>(1000, kDrawnLines + 1);
  displaytest::RecordingDisplay d;
  d.NoGrid();
  d.display.Style = 4;
  d.display.WaterBuffer = thread->Waterfall.get();
  Start(thread);

  // The carrier lies at point 600; point 100 shows the floor.
  const auto carrierOnEveryLine = [&] {
    d.recorder->Clear();
    if (!d.display.Render() || d.recorder->stretches.size() != 1) return false;
    const auto& pixels = d.recorder->stretches[0].pixels;
    for (int line = 0; line < kDrawnLines; ++line) {
      const auto* row = &pixels[static_cast<std::size_t>(line) * 1000];
      if (PaletteIndexOf(d.display, row[600]) <= PaletteIndexOf(d.display, row[100])) return false;
    }
    return true;
  };
  EXPECT_TRUE(testsupport::PumpUntil(carrierOnEveryLine, 60000));
}

TEST_F(DisplaysBesideWorkers, OverviewMarkFollowsTheWideSweepsSegments) {
  PrepareWide();
  auto thread = std::make_shared<SweepWideThread>();
  thread->Levels = std::make_shared<NormalBuffer>(WideBinGrid::kBins);
  thread->Levels->SetRange(0.0f, 15e9f, 0.0f, 255.0f);
  thread->Levels->ShowMark = true;
  SetWideRange(*thread, 1000e6, 4000e6, 1e6);  // three segments of 1000 points
  displaytest::RecordingDisplay d;
  d.NoGrid();
  d.display.Style = 3;
  d.display.Buffer = thread->Levels.get();
  d.display.FirstIndex = 20000;
  d.display.LastIndex = 80000;
  Start(thread);

  const platform::gfx::Argb markBar = displaytest::Opaque(0x0080FF);
  std::set<float> barStarts;
  const auto barSeenInEverySegment = [&] {
    d.recorder->Clear();
    if (!d.display.Render()) return false;
    for (const auto& line : d.Lines())
      if (line.color == markBar) barStarts.insert(line.points[0].x);
    return barStarts.size() >= 3;
  };
  EXPECT_TRUE(testsupport::PumpUntil(barSeenInEverySegment, 60000));
}

}  // namespace
}  // namespace threadstest
