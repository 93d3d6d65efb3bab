// What the program's idle pass costs, from its start until its frame is on
// the window (the point where a screenshot would show it), in the real main
// window against the simulated instrument beside the binary, next to a bare
// OpenGL window of the same size that only clears and swaps. Both are
// measured in the same run, in alternating rounds, so that the load of a
// shared machine falls on both alike; the figures that count are the ratios.
//  - wall time per pass: the pass without the loop's pause, up to an X round
//    trip after the frame went out (the server has taken the picture);
//  - CPU time per pass: the main thread and the renderer's threads (Mesa's
//    llvmpipe workers, the X event reader); the instrument's workers run on
//    beside both and are not counted;
//  - the pass rate of the program's own message loop, pause included;
//  - the peak resident memory after every screen has been entered once.
// Then the same for the screens at work (bench/idle_pass_states.h), each
// state beside the bare window in rounds of its own, one line each.
// Arguments: --rounds=N --passes=N (per side and round), --screen=M:B (main
// button M, then its frame button B; default 4:1, the VLF spectrum, the
// heaviest screen), --loop=MS (how long the program's own loop runs; 3000),
// --states=NAME,NAME (the working states to measure; "all", the default, or
// "none"), --window=WxH (the main window's size; default as the INI keeps it).
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/idle_pass_states.h"
#include "bench/virtual_display.h"
#include "harness/main_window/main_window_run.h"
#include "platform/core/message_loop.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/view.h"
#include "platform/ui/image_button.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/shell/menu_frame.h"
#include "src/shell/orvex_iv_unit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinkTimeoutMs = 60000;
constexpr int kPassesPerScreen = 5;
// Passes before a working state is measured: a whole turn of the
// fast-detect radar, whose first turn draws each frame in full and keeps it.
constexpr int kWarmUpPasses = 110;

struct Options {
  int rounds = 20;
  int passes = 15;
  int menu = 4;
  int button = 1;
  int loopMs = 3000;
  std::string states = "all";
  int windowWidth = 0;  // 0: as the INI keeps it
  int windowHeight = 0;
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::sscanf(argv[i], "--rounds=%d", &options.rounds);
    std::sscanf(argv[i], "--passes=%d", &options.passes);
    std::sscanf(argv[i], "--screen=%d:%d", &options.menu, &options.button);
    std::sscanf(argv[i], "--loop=%d", &options.loopMs);
    if (std::strncmp(argv[i], "--states=", 9) == 0) options.states = argv[i] + 9;
    std::sscanf(argv[i], "--window=%dx%d", &options.windowWidth, &options.windowHeight);
  }
  options.rounds = std::max(1, options.rounds);
  options.passes = std::max(1, options.passes);
  return options;
}

// The CPU time of the threads that do a pass's work: the main thread, the
// renderer's workers and the X event reader, read from their clocks.
class PassThreadsCpu {
 public:
  PassThreadsCpu() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return;
    while (dirent* entry = readdir(tasks)) {
      const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (tid <= 0) continue;
      std::string name;
      std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm") >> name;
      if (tid == getpid() || name.rfind("llvmpipe", 0) == 0 || name == "QXcbEventQueue")
        clocks_.push_back(static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6));  // the thread's CPU clock
    }
    closedir(tasks);
  }
  double Seconds() const {
    double total = 0;
    for (clockid_t clock : clocks_) {
      timespec now{};
      if (clock_gettime(clock, &now) == 0) total += now.tv_sec + now.tv_nsec * 1e-9;
    }
    return total;
  }
  size_t Threads() const { return clocks_.size(); }

 private:
  std::vector<clockid_t> clocks_;
};

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// Waits until the X server has handled every request sent so far.
void XRoundTrip() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

using harness::PumpUntil;

// The baseline: an OpenGL window that clears and swaps, swap interval 0.
class BareWindow : public QWindow {
 public:
  explicit BareWindow(QSize size) {
    setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat format = platform::gfx::GlContext::SharedFormat();
    format.setSwapInterval(0);
    setFormat(format);
    resize(size);
    context_.setFormat(format);
    context_.create();
  }
  bool Pass() {
    if (!context_.makeCurrent(this)) return false;
    QOpenGLFunctions* gl = context_.functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    context_.swapBuffers(this);
    return true;
  }

 private:
  QOpenGLContext context_;
};

struct Side {
  std::vector<double> wallPerPass;  // one figure per round
  double cpuSeconds = 0;
  long passes = 0;
  double MedianWallMs() const {
    std::vector<double> sorted = wallPerPass;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() / 2] * 1e3;
  }
  double CpuMsPerPass() const { return passes ? cpuSeconds / passes * 1e3 : 0; }
};

// Runs `passes` passes of `pass` (each: what is pending dispatched, the
// pass, an X round trip) and adds their times to `side`.
void MeasureRound(Side& side, const PassThreadsCpu& threads, int passes, const std::function<void()>& pass) {
  const double cpu0 = threads.Seconds();
  const auto wall0 = Clock::now();
  for (int i = 0; i < passes; ++i) {
    QCoreApplication::processEvents();
    pass();
    XRoundTrip();
  }
  const std::chrono::duration<double> wall = Clock::now() - wall0;
  side.cpuSeconds += threads.Seconds() - cpu0;
  side.passes += passes;
  side.wallPerPass.push_back(wall.count() / passes);
}

void ShowScreen(TMainWin& window, int menu, int button) {
  window.MainBut[menu - 1]->Click();
  TMenuFrame* frame = window.MenuFrames()[menu - 1];
  if (frame != nullptr && button >= 1 && button <= frame->ButtonCount()) frame->Button(button)->Click();
}

void RunPasses(TMainWin& window, int passes) {
  for (int i = 0; i < passes; ++i) {
    QCoreApplication::processEvents();
    window.RenderPass();
  }
}

// Enters every screen of every menu once, each for a few passes.
void EnterEveryScreen(TMainWin& window) {
  for (int menu = 1; menu <= static_cast<int>(window.MenuFrames().size()); ++menu) {
    TMenuFrame* frame = window.MenuFrames()[menu - 1];
    if (frame == nullptr) continue;
    window.MainBut[menu - 1]->Click();
    RunPasses(window, kPassesPerScreen);
    for (int button = 1; button <= frame->ButtonCount(); ++button) {
      frame->Button(button)->Click();
      RunPasses(window, kPassesPerScreen);
    }
  }
}

// Where a pass's CPU goes: the scene's start and clear, the displays, and
// the present (the window's swap), each followed by a wait for the
// renderer so that its work lands in its own part. Not how the pass runs
// (it never waits), only where its cost lies.
struct PassParts {
  double clearMs = 0;
  double displaysMs = 0;
  double presentMs = 0;
};

PassParts MeasureParts(const PassThreadsCpu& threads, int passes) {
  PassParts parts;
  platform::gfx::Device& device = *XBase->Device;
  for (int i = 0; i < passes; ++i) {
    QCoreApplication::processEvents();
    const double start = threads.Seconds();
    XBase->BeginScene();
    device.Finish();
    const double cleared = threads.Seconds();
    if (Displays != nullptr) Displays->RenderAll();
    device.EndScene();
    device.Finish();
    const double drawn = threads.Seconds();
    device.Present();
    device.Finish();
    const double presented = threads.Seconds();
    parts.clearMs += (cleared - start) * 1e3 / passes;
    parts.displaysMs += (drawn - cleared) * 1e3 / passes;
    parts.presentMs += (presented - drawn) * 1e3 / passes;
  }
  return parts;
}

// The program's own loop for a while: passes a second and CPU per pass.
struct LoopFigures {
  double passesPerSecond = 0;
  double cpuMsPerPass = 0;
  double processCores = 0;
};

LoopFigures RunProgramLoop(platform::gfx::View& view, const PassThreadsCpu& threads, int loopMs) {
  const uint64_t frames0 = view.FramesShown();
  const double cpu0 = threads.Seconds(), process0 = ProcessCpuSeconds();
  const auto wall0 = Clock::now();
  QTimer::singleShot(loopMs, [] { platform::MessageLoop::Quit(0); });
  platform::MessageLoop::Run();
  const std::chrono::duration<double> wall = Clock::now() - wall0;
  const double frames = static_cast<double>(view.FramesShown() - frames0);
  LoopFigures figures;
  figures.passesPerSecond = frames / wall.count();
  figures.cpuMsPerPass = frames > 0 ? (threads.Seconds() - cpu0) / frames * 1e3 : 0;
  figures.processCores = (ProcessCpuSeconds() - process0) / wall.count();
  return figures;
}

// One screen's figures beside the bare window's, from rounds that alternate.
struct Figures {
  Side bare, program;
  LoopFigures loop;
  double WallRatio() const { return program.MedianWallMs() / bare.MedianWallMs(); }
  double CpuRatio() const { return program.CpuMsPerPass() / bare.CpuMsPerPass(); }
  bool Met() const { return WallRatio() <= 1.5 && CpuRatio() <= 2.0; }
};

Figures MeasureScreen(TMainWin& window, BareWindow& bare, const PassThreadsCpu& threads, const Options& options) {
  platform::gfx::View& view = *window.DisplayView;
  Figures figures;
  for (int round = 0; round < options.rounds; ++round) {
    MeasureRound(figures.bare, threads, options.passes, [&] { bare.Pass(); });
    MeasureRound(figures.program, threads, options.passes, [&] {
      const uint64_t shown = view.FramesShown();
      window.RenderPass();
      if (view.FramesShown() == shown) PumpUntil([&] { return view.FramesShown() > shown; }, 1000);
    });
  }
  return figures;
}

bool Chosen(const Options& options, const idlepass::WorkingState& state) {
  if (options.states == "all") return true;
  const std::string list = "," + options.states + ",";
  return list.find(std::string(",") + state.name + ",") != std::string::npos;
}

// Each chosen working state, reached, measured and left; one line each.
void MeasureWorkingStates(TMainWin& window, BareWindow& bare, const PassThreadsCpu& threads,
                          const Options& options) {
  bool headed = false;
  for (const idlepass::WorkingState& state : idlepass::WorkingStates()) {
    if (!Chosen(options, state)) continue;
    if (!headed) {
      std::printf("\nworking states, each beside the bare window in rounds of its own (program loop: passes/s, process cores):\n");
      std::printf("%-30s %5s %10s %10s %10s %10s %6s %6s %8s %6s\n", "state", "M:B", "wall/pass", "CPU/pass",
                  "bare wall", "bare CPU", "wall x", "CPU x", "loop/s", "cores");
      headed = true;
    }
    std::string reason;
    if (!idlepass::Reach(window, state, reason)) {
      std::printf("%-30s %d:%d    not reached: %s\n", state.label, state.menu, state.button, reason.c_str());
      idlepass::Leave(window, state);
      continue;
    }
    RunPasses(window, kWarmUpPasses);
    Figures figures = MeasureScreen(window, bare, threads, options);
    figures.loop = RunProgramLoop(*window.DisplayView, threads, options.loopMs);
    const bool held = idlepass::StillHolds(window, state);
    std::printf("%-30s %3d:%d %7.2f ms %7.2f ms %7.2f ms %7.2f ms %6.2f %6.2f %8.1f %6.2f  %s%s\n", state.label,
                state.menu, state.button, figures.program.MedianWallMs(), figures.program.CpuMsPerPass(),
                figures.bare.MedianWallMs(), figures.bare.CpuMsPerPass(), figures.WallRatio(), figures.CpuRatio(),
                figures.loop.passesPerSecond, figures.loop.processCores, figures.Met() ? "met" : "MISSED",
                held ? "" : " (the state ended while it was measured)");
    std::fflush(stdout);
    idlepass::Leave(window, state);
  }
}

int Run(const Options& options) {
  const harness::ScratchProgramFolder folder(ORVEX_BENCH_APP_DIR, "idle_pass_bench");
  std::unique_ptr<TMainWin> window = harness::StartLinkedMainWindow(folder, kLinkTimeoutMs);
  if (window == nullptr) return 1;
  if (options.windowWidth > 0 && options.windowHeight > 0) window->resize(options.windowWidth, options.windowHeight);
  platform::gfx::View& view = *window->DisplayView;

  EnterEveryScreen(window.operator*());
  const long peakKb = PeakResidentKb();

  ShowScreen(*window, options.menu, options.button);
  RunPasses(*window, 2 * kPassesPerScreen);
  if (!PumpUntil([&] { return view.OnScreen(); }, kLinkTimeoutMs)) {
    std::fprintf(stderr, "the display view is not on screen\n");
    return 1;
  }

  BareWindow bare(window->size());
  bare.setPosition(window->frameGeometry().right() + 1, 0);
  bare.show();
  if (!PumpUntil([&] { return bare.isExposed(); }, kLinkTimeoutMs) || !bare.Pass()) {
    std::fprintf(stderr, "the bare OpenGL window cannot draw\n");
    return 1;
  }

  const PassThreadsCpu threads;
  const double loadBefore = LoadAverage();
  Figures figures = MeasureScreen(*window, bare, threads, options);
  const PassParts parts = MeasureParts(threads, options.rounds * options.passes);
  figures.loop = RunProgramLoop(view, threads, options.loopMs);
  const double loadAfter = LoadAverage();

  std::printf("Idle pass of screen %d:%d in the main window (%dx%d, display view %dx%d), %d rounds of %d passes\n",
              options.menu, options.button, window->width(), window->height(), view.width(), view.height(),
              options.rounds, options.passes);
  std::printf("load average (1 min): %.1f before, %.1f after; %ld processors; %zu threads counted\n", loadBefore,
              loadAfter, sysconf(_SC_NPROCESSORS_ONLN), threads.Threads());
  std::printf("%-34s %12s %12s\n", "", "wall/pass", "CPU/pass");
  std::printf("%-34s %9.2f ms %9.2f ms\n", "bare window: clear and swap", figures.bare.MedianWallMs(),
              figures.bare.CpuMsPerPass());
  std::printf("%-34s %9.2f ms %9.2f ms\n", "idle pass without its pause", figures.program.MedianWallMs(),
              figures.program.CpuMsPerPass());
  std::printf("%-34s %12.2f %12.2f   (aims: 1.5 and 2)  %s\n", "ratio idle pass / bare window",
              figures.WallRatio(), figures.CpuRatio(), figures.Met() ? "met" : "MISSED");
  std::printf("CPU/pass by part (renderer drained after each): clear %.2f ms, displays %.2f ms, present %.2f ms\n",
              parts.clearMs, parts.displaysMs, parts.presentMs);
  std::printf("program loop (pause included): %.1f passes/s, %.2f ms CPU per pass, process %.2f cores\n",
              figures.loop.passesPerSecond, figures.loop.cpuMsPerPass, figures.loop.processCores);
  std::printf("peak resident memory after entering every screen: %.1f MB (aim: under 300 MB)  %s\n", peakKb / 1024.0,
              peakKb < 300 * 1024 ? "met" : "MISSED");
  std::fflush(stdout);

  MeasureWorkingStates(*window, bare, threads, options);
  if (options.states != "none") {
    std::printf("load average (1 min) at the end: %.1f\n", LoadAverage());
    std::printf("peak resident memory at the end: %.1f MB\n", PeakResidentKb() / 1024.0);
  }
  window.reset();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!benchsupport::EnsureDisplay(argc, argv)) return 1;
  const Options options = ReadOptions(argc, argv);
  return harness::RunInApplication(argv, [&] { return Run(options); });
}
