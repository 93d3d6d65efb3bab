// How long the spectrum view keeps the user waiting, from the input to the
// first frame that shows its effect, with the simulated instrument beside
// the binary (libusb2.so) in instant timing and in real time:
//  - a wheel step across 10 MHz (span 20 -> 10 MHz into the 10 MHz mode, and
//    10 -> 20 MHz into the overview): the old worker stops, the new one
//    starts, its first sweep fills the shown window, and one frame of the
//    displays is drawn;
//  - a drag move in the 10 MHz mode: the worker takes the new tuning, the
//    next sweep lands, and one frame is drawn.
// The view is built as the spectrum view tests build it, its displays drawn
// onto an OpenGL view (Mesa llvmpipe without a GPU).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/screen_bench_main.h"
#include "harness/spectrum_view/analyzer_world.h"
#include "platform/core/critical_section.h"
#include "platform/gfx/view.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"
#include "src/instrument/threads_sweep10mhz.h"
#include "src/services/app_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Mouse as the main window hands it on.
constexpr int kLeft = 0, kLeftHeld = 8;
constexpr int kWheelUp = 120, kWheelDown = -120;
// A tenth of the display's width: 1 MHz in the 10 MHz mode.
constexpr int kDragTravel = 100;
constexpr int kTimeoutMs = 60000;

struct Bench {
  std::unique_ptr<platform::gfx::View> screen;
  std::unique_ptr<spectrumworld::AnalyzerWorld> world;
};

// Made in main once the application object is there; freed before it goes.
std::unique_ptr<Bench> theBench;

TUAnalyzerFrame& View() { return *theBench->world->view_; }

// Instant (1) or real (0) timing of the simulator that the binding loaded.
bool SetSimulatorInstant(bool instant) {
  void* library = dlopen((GetAppDir() + "libusb2.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  const auto set = reinterpret_cast<void (*)(int)>(dlsym(library, "SimSetInstant"));
  if (set) set(instant ? 1 : 0);
  dlclose(library);
  return set != nullptr;
}

bool ServeUntil(const std::function<bool()>& done) { return benchsupport::ServeUntil(done, kTimeoutMs); }

// The levels and the shown points of the mode that runs now.
struct ShownWindow {
  NormalBuffer* levels;
  int first, last;
};

ShownWindow Shown() {
  TUAnalyzerFrame& view = View();
  if (view.WideRunning())
    return {view.OverviewBuffer.get(), static_cast<int>(view.OverviewDisplay->FirstIndex),
            static_cast<int>(view.OverviewDisplay->LastIndex)};
  return {view.NarrowBuffer.get(), 0, TUAnalyzerFrame::kNarrowPoints};
}

// Every shown point swept (a cleared level is 0, a swept one above).
bool ShownSwept() {
  const ShownWindow w = Shown();
  return std::all_of(&w.levels->Values[w.first], &w.levels->Values[w.last], [](float level) { return level > 0; });
}

void ClearLevels(NormalBuffer& levels) {
  std::lock_guard lock(*DeviceLock);
  levels.Clear();
}

// One frame as the main window's idle pass draws it.
void DrawFrame() {
  XBase->BeginScene();
  Displays->RenderAll();
  XBase->EndScene();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The part of the latency spent in the input's own call (the stop and start
// sequences of a mode change run there), in ms per interaction.
void ReportInCall(benchmark::State& state, double seconds) {
  if (state.iterations() > 0) state.counters["in_call_ms"] = seconds * 1e3 / static_cast<double>(state.iterations());
}

bool InNarrowMode() { return View().NarrowRunning(); }

// Brings the view into the wanted mode with its window swept (untimed).
bool Reach(bool narrow) {
  if (InNarrowMode() != narrow) View().OnWheel(narrow ? kWheelDown : kWheelUp);
  return InNarrowMode() == narrow && ServeUntil(ShownSwept);
}

// The wheel step across 10 MHz; the argument says into which mode.
void BM_WheelAcrossTenMegahertz(benchmark::State& state) {
  const bool intoNarrow = state.range(0) == 1;
  if (!SetSimulatorInstant(state.range(1) == 0)) return state.SkipWithError("no simulator control");
  double inCall = 0;
  for (auto _ : state) {
    if (!Reach(!intoNarrow)) return state.SkipWithError("the starting mode does not sweep");
    // The new mode's buffer, idle until its worker starts, shows when its
    // first sweep has landed.
    ClearLevels(intoNarrow ? *View().NarrowBuffer : *View().OverviewBuffer);
    const auto start = Clock::now();
    View().OnWheel(intoNarrow ? kWheelDown : kWheelUp);
    inCall += Seconds(Clock::now() - start);
    if (InNarrowMode() != intoNarrow || !ServeUntil(ShownSwept))
      return state.SkipWithError("the new mode does not sweep");
    DrawFrame();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  ReportInCall(state, inCall);
}

// A drag move in the 10 MHz mode up to the first frame of the retuned sweep;
// the drags go left and right in turn, released (and retuned) untimed.
void BM_NarrowDragMove(benchmark::State& state) {
  if (!SetSimulatorInstant(state.range(0) == 0)) return state.SkipWithError("no simulator control");
  int direction = 1;
  double inCall = 0;
  for (auto _ : state) {
    if (!Reach(true)) return state.SkipWithError("the 10 MHz mode does not sweep");
    TUAnalyzerFrame& view = View();
    Sweep10MhzThread& worker = *view.NarrowThread;
    view.OnRenderWinMouseDown(kLeft, kLeftHeld, 500, 300);
    const int to = 500 - direction * kDragTravel;
    const auto start = Clock::now();
    view.OnRenderWinMouseMove(kLeftHeld, to, 300);
    inCall += Seconds(Clock::now() - start);
    // Once the worker has taken the tuning, the next complete sweep is
    // the retuned one. A sweep landing between the take and the clear
    // costs one more cycle here.
    if (!ServeUntil([&] { return !worker.Dds5Request.load(); }))
      return state.SkipWithError("the worker does not take the tuning");
    ClearLevels(*view.NarrowBuffer);
    if (!ServeUntil([&] {
          const NormalBuffer& levels = *view.NarrowBuffer;
          return std::all_of(&levels.Values[0], &levels.Values[TUAnalyzerFrame::kNarrowPoints],
                             [](float level) { return level > 0; });
        }))
      return state.SkipWithError("no sweep after the tuning");
    DrawFrame();
    state.SetIterationTime(Seconds(Clock::now() - start));
    view.OnRenderWinMouseUp(kLeft, 0, to, 300);
    if (!ServeUntil([&] { return !worker.RetuneRequest.load(); }))
      return state.SkipWithError("the release does not retune");
    direction = -direction;
  }
  ReportInCall(state, inCall);
}

// Arguments: into the 10 MHz mode (1) or the overview (0); real time (1).
BENCHMARK(BM_WheelAcrossTenMegahertz)
    ->ArgNames({"into_narrow", "realtime"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowDragMove)->ArgName("realtime")->Arg(0)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelAcrossTenMegahertz)
    ->ArgNames({"into_narrow", "realtime"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowDragMove)->ArgName("realtime")->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The screen, the view entered at 300 MHz with a 10 MHz span.
bool SetUp(std::string& error) {
  theBench = std::make_unique<Bench>();
  theBench->screen = std::make_unique<platform::gfx::View>();
  theBench->screen->resize(1024, 768);
  theBench->screen->show();
  QApplication::processEvents();
  theBench->world = std::make_unique<spectrumworld::AnalyzerWorld>();
  if (!theBench->world->Build(error, theBench->screen.get())) return false;
  Tuning->CenterFrequency = 300e6;
  Tuning->Span = 10e6;
  View().Enter();
  if (!View().NarrowRunning()) {
    error = "the 10 MHz mode does not start";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunScreenBenchmarks(argc, argv, "spectrum_view_bench", SetUp, [] {
    const bool ended = theBench->world->Dismantle();
    theBench.reset();
    return ended;
  });
}
