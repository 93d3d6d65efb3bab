// CPU time per frame of the measurement displays: every curve style over a
// 1000-point and a 300000-point buffer, the waterfall, and the heaviest
// screen's set. The line object only counts what it is asked to draw, so
// the figures are the displays' own work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/gfx/draw_target.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"

namespace {

// Draws nothing. Each DrawLine adds the point count plus the colour's lowest bit to draws_ and
// reads the last point through DoNotOptimize. StretchPixels reads the last pixel. The calls'
// arguments are used, but the time stays in the display code.
class CountingTarget final : public platform::gfx::DrawTarget2D {
 public:
  void SetLineWidth(float width) override { width_ = width; }
  float LineWidth() const override { return width_; }
  void SetAntialias(bool) override {}
  void DrawLine(const platform::gfx::Vec2* points, int count, platform::gfx::Argb color) override {
    draws_ += count + (color & 1);
    benchmark::DoNotOptimize(points[count - 1].y);
  }
  void StretchPixels(const platform::gfx::Argb* pixels, int width, int height, float, float, float, float,
                     bool) override {
    benchmark::DoNotOptimize(pixels[static_cast<size_t>(width) * height - 1]);
  }
  // A running total across every render; nothing here resets it.
  long draws_ = 0;

 private:
  // Only stored and returned; it has no effect on the count.
  float width_ = 1;
};

// A noisy spectrum with a few carriers.
void FillLevels(float* levels, int count) {
  // Levels run from 40 to 60 with the sine's magnitude. Every index that is a multiple of 997 gets
  // 150 more, e.g. index 0 gives 40 + 0 + 150 = 190.
  for (int i = 0; i < count; ++i)
    levels[i] = 40.0f + 20.0f * std::fabs(std::sin(i * 0.37f)) + (i % 997 == 0 ? 150.0f : 0.0f);
}

// Each display's Line is replaced by a CountingTarget, so Render runs the display's own work with
// no real drawing.
std::unique_ptr<StdDisplay> MakeDisplay(ZXBase& base, int x, int y, int width, int height) {
  auto display = std::make_unique<StdDisplay>(&base, 1024, 768);
  display->Line = std::make_unique<CountingTarget>();
  display->SetDisplayRect(x, y, width, height);
  return display;
}

void BM_NormalStyle(benchmark::State& state) {
  const auto style = static_cast<uint8_t>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  ZXBase base;
  NormalBuffer buffer(count);
  buffer.SetRange(0, 1.5e10f, 0, 255);
  FillLevels(buffer.Values.get(), count);
  auto display = MakeDisplay(base, 20, 10, 984, 280);
  display->Buffer = &buffer;
  display->Style = style;
  display->FirstIndex = 0;
  // Style 6 renders only the first half of the buffer; the other styles span all of it.
  display->LastIndex = style == 6 ? count / 2 : count;
  for (auto _ : state) benchmark::DoNotOptimize(display->Render());
}
// 5 styles × 2 sizes gives 10 cases.
BENCHMARK(BM_NormalStyle)
    ->ArgNames({"style", "points"})
    ->ArgsProduct({{0, 1, 2, 3, 6}, {1000, 300000}})
    ->Unit(benchmark::kMicrosecond);

void BM_DigitalStyle(benchmark::State& state) {
  const auto style = static_cast<uint8_t>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  ZXBase base;
  DigitalBuffer buffer(count);
  buffer.SetRange(0, 1.5e10f, 0, 255);
  // All four rows get the same levels; FingerRowA and FingerRowB point at rows 0 and 1, both
  // filled here.
  for (int row = 0; row < 4; ++row) FillLevels(buffer.Rows[row], count);
  auto display = MakeDisplay(base, 20, 10, 984, 280);
  display->DigBuffer = &buffer;
  display->Style = style;
  display->FingerRowA = 0;
  display->FingerRowB = 1;
  display->FirstIndex = 0;
  display->LastIndex = count;
  for (auto _ : state) benchmark::DoNotOptimize(display->Render());
}
// 8 styles × 2 sizes gives 16 cases.
BENCHMARK(BM_DigitalStyle)
    ->ArgNames({"style", "points"})
    ->ArgsProduct({{0, 1, 2, 3, 6, 7, 9, 10}, {1000, 300000}})
    ->Unit(benchmark::kMicrosecond);

void BM_Waterfall(benchmark::State& state) {
  const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  ZXBase base;
  WaterfallBuffer water(cols, rows);
  std::vector<float> row(static_cast<size_t>(cols));
  for (int r = 0; r < rows; ++r) {
    // Row r, column i holds fmod(0.001·i·r, 1), e.g. r = 3, i = 500 gives 1.5, which becomes 0.5;
    // there is one Insert per row, all before timing starts.
    for (int i = 0; i < cols; ++i) row[static_cast<size_t>(i)] = std::fmod(0.001f * static_cast<float>(i * r), 1.0f);
    water.Insert(row.data(), false);
  }
  auto display = MakeDisplay(base, 20, 300, 984, 300);
  display->WaterBuffer = &water;
  display->Style = 4;
  for (auto _ : state) benchmark::DoNotOptimize(display->Render());
}
BENCHMARK(BM_Waterfall)->Args({1000, 200})->Unit(benchmark::kMicrosecond);

// The intensity view: a 300000-bin overview, a 1000-point spectrum and a
// 1000 x 200 waterfall, rendered through the display list as the idle pass does.
void BM_HeaviestScreen(benchmark::State& state) {
  ZXBase base;
  NormalBuffer overview(300000), spectrum(1000);
  overview.SetRange(0, 1.5e10f, 0, 255);
  spectrum.SetRange(0, 1e7f, 0, 255);
  FillLevels(overview.Values.get(), 300000);
  FillLevels(spectrum.Values.get(), 1000);
  WaterfallBuffer water(1000, 200);
  // Every row is a flat 0.5, unlike BM_Waterfall's varying rows.
  std::vector<float> row(1000, 0.5f);
  for (int r = 0; r < 200; ++r) water.Insert(row.data(), false);

  auto top = MakeDisplay(base, 20, 10, 984, 180);
  top->Buffer = &overview;
  top->Style = 3;
  top->FirstIndex = 0;
  top->LastIndex = 300000;
  // The middle display keeps its default FirstIndex and LastIndex.
  auto middle = MakeDisplay(base, 20, 230, 984, 240);
  middle->Buffer = &spectrum;
  middle->Style = 0;
  auto bottom = MakeDisplay(base, 20, 500, 984, 250);
  bottom->WaterBuffer = &water;
  bottom->Style = 4;
  // The list holds raw pointers to the three displays, which are declared earlier and so are
  // destroyed after it.
  DisplayList list;
  list.Add(top.get());
  list.Add(middle.get());
  list.Add(bottom.get());
  // Each iteration renders all three through RenderAll, so the figure is their sum plus the list's
  // own work.
  for (auto _ : state) benchmark::DoNotOptimize(list.RenderAll());
}
BENCHMARK(BM_HeaviestScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which parses Google Benchmark's flags and runs each registered case.
BENCHMARK_MAIN();
