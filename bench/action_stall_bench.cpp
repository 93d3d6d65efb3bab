// The main thread's longest stall under every user action: the real main
// window against the simulated instrument beside the binary in real-time
// timing, driven through its widgets as a user drives it (press and
// release on the main and side buttons and the screens' panels, wheel and
// mouse on the display form). For each action it prints (a) the longest
// time the main thread served no message at all, from the input until a
// settle after it, (b) how long the input's handlers ran, and (c) the
// fixed waits of that path (volume ramps, settling pauses) by name and
// amount, so that the time beyond them can be read against 100 ms. Each
// action runs a few times; the worst counts. The output ends with a
// Markdown table.
// Arguments: --repeats=N (3), --settle=MS (how long the loop runs after
// each input, 300), --groups=LETTERS (m menus, a analyzer views, f fast
// detection, o other screens; all by default).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/stall_actions.h"
#include "bench/stall_session.h"
#include "bench/virtual_display.h"
#include "harness/main_window/main_window_run.h"

namespace {

constexpr int kLinkTimeoutMs = 60000;

struct Options {
  int repeats = 3;
  int settleMs = 300;
  std::string groups = "mafo";
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  char groups[16] = {};
  for (int i = 1; i < argc; ++i) {
    std::sscanf(argv[i], "--repeats=%d", &options.repeats);
    std::sscanf(argv[i], "--settle=%d", &options.settleMs);
    if (std::sscanf(argv[i], "--groups=%15s", groups) == 1) options.groups = groups;
  }
  return options;
}

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

int Run(const Options& options) {
  const harness::ScratchProgramFolder folder(ORVEX_BENCH_APP_DIR, "action_stall_bench");
  std::unique_ptr<TMainWin> window = harness::StartLinkedMainWindow(folder, kLinkTimeoutMs);
  if (window == nullptr) return 1;
  benchsupport::StallSession session(options.repeats, options.settleMs);
  const double loadBefore = LoadAverage();
  session.Settle();
  const double volumeWriteMs = benchsupport::StallActions::MeasureVolumeWrite(*window, session);
  benchsupport::StallActions actions(*window, session, volumeWriteMs);
  session.MeasureIdle();
  const auto wanted = [&](char group) { return options.groups.find(group) != std::string::npos; };
  if (wanted('m')) actions.MeasureMenus();
  if (wanted('a')) actions.MeasureAnalyzerViews();
  if (wanted('f')) actions.MeasureFastDetection();
  if (wanted('o')) actions.MeasureOtherScreens();
  const double loadAfter = LoadAverage();

  std::printf("Main-thread stalls per user action: main window %dx%d against the simulator in real time,\n",
              window->width(), window->height());
  std::printf("%d runs per action (worst shown), %d ms of the program's loop after each input;\n", session.Repeats(),
              session.SettleMs());
  std::printf("one volume write %.2f ms; load average %.1f before, %.1f after; %ld processors.\n", volumeWriteMs,
              loadBefore, loadAfter, sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("(a) longest time without a served message, input to settle end; (b) the input's handlers;\n");
  std::printf("(c) the path's fixed waits; aim: max(a, b) - c at most 100 ms.\n\n");
  benchsupport::PrintRows(session.Rows());
  window.reset();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!benchsupport::EnsureDisplay(argc, argv)) return 1;
  // The simulator takes its modelled time for every operation.
  setenv("ORVEX_SIM_TIMING", "realtime", 1);
  const Options options = ReadOptions(argc, argv);
  return harness::RunInApplication(argv, [&] { return Run(options); });
}
