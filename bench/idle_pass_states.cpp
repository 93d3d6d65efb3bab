/*
 * Drives the real main window into each working state the idle-pass benchmark measures, checks
 * afterwards that the state still stands, and ends the states that would otherwise go on.
 * WorkingStates gives the states in measuring order; a caller hands one of them to Reach, then
 * StillHolds, then Leave, and each of these picks its branch by comparing the state's name string.
 * Reach first shows the screen through the main button and the menu button, then clicks or only
 * waits, as the state needs, through PumpUntil until a worker, thread or alarm is seen or its
 * timeout passes.
 */
#include "bench/idle_pass_states.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "bench/simulator_entry.h"
#include "harness/main_window/main_window_run.h"
#include "platform/ui/image_button.h"
#include "src/search/search_button_panel.h"
#include "src/search/ufastdetectframeunit.h"
#include "src/search/ufingerframeunit.h"
#include "src/search/umobilframeunit.h"
#include "src/search/usonarframeunit.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/fingerunit.h"
#include "src/shell/locateframeunit.h"
#include "src/shell/menu_frame.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/vlfframeunit.h"
#include "tests/support/left_click.h"

namespace idlepass {
namespace {

using harness::PumpUntil;

constexpr int kCycleTimeoutMs = 300000;  // a whole fast-detect cycle in instant timing
// Every state but the fast-detect alarm must be reached within 30 s, against the 300 s allowed for
// a whole cycle.
constexpr int kStartTimeoutMs = 30000;

// Does nothing when the simulator library or its SimSetInstant entry is not loaded, so the
// simulator then keeps whatever timing it had; the entry takes 1 for instant and 0 for real time.
void SetInstant(bool instant) {
  if (const auto set = benchsupport::SimulatorEntry<void (*)(int)>("SimSetInstant")) set(instant ? 1 : 0);
}

// A left click on a panel button, press and release, as the mouse gives it.
void Click(QWidget& button) { testsupport::LeftClick(button, QPoint(10, 10)); }

// Reached through AutoFrame and dereferenced without a check.
TFastDetectFrame& FastDetect(TMainWin& window) { return *window.AutoFrame->FastDetectFrame; }

// The fast-detect screen back at idle (Stop when a cycle runs), then Start.
void StartFastDetect(TMainWin& window) {
  TFastDetectFrame& screen = FastDetect(window);
  // Panel1 toggles Start and Stop, so a running cycle is stopped first; without this the single
  // click below would stop that cycle instead of starting a fresh one.
  if (screen.Running) Click(*screen.Panel1);
  Click(*screen.Panel1);
}

// False on an empty list; null alarm slots are skipped, and any slot whose loaded value is nonzero
// makes it true.
bool AnyMobileAlarm(TMainWin& window) {
  const auto& alarms = window.AutoFrame->MobilFrame->Alarms;
  return std::any_of(alarms.begin(), alarms.end(), [](const auto& alarm) { return alarm && alarm->load() != 0; });
}

void Show(TMainWin& window, const WorkingState& state) {
  // The menu number is 1-based: fast-scanning's menu 2 clicks MainBut[1] and then looks in
  // MenuFrames()[1]; with no frame there, only the main button is clicked.
  window.MainBut[state.menu - 1]->Click();
  TMenuFrame* frame = window.MenuFrames()[state.menu - 1];
  if (frame != nullptr) frame->Button(state.button)->Click();
}

// Compares contents, not pointers, so a name read from the command line matches too.
bool Named(const WorkingState& state, const char* name) { return std::string(state.name) == name; }

}  // namespace

const std::vector<WorkingState>& WorkingStates() {
  // Built once, on the first call; both fast-detect states share menu 2, button 1, and differ only
  // in how Reach drives the screen.
  static const std::vector<WorkingState> states = {
      {"fast-scanning", "fast detection, scanning", 2, 1},
      {"fast-alarm", "fast detection, alarm", 2, 1},
      {"finger-recording", "fingerprint recording", 6, 1},
      {"gsm-alarm", "GSM detection, alarms", 2, 4},
      {"sonar-moving", "sonar locating, bar moving", 3, 1},
      {"vlf-autodetect", "VLF spectrum, Autodetect", 4, 1},
  };
  return states;
}

// Each branch sets the reason before returning, on success too; it means something only when the
// result is false, and a name that matches no branch gives "no such state".
bool Reach(TMainWin& window, const WorkingState& state, std::string& reason) {
  // Real time is the starting point for every state; only the alarm branch below switches to
  // instant, and it switches back itself.
  SetInstant(false);
  Show(window, state);
  if (Named(state, "fast-scanning")) {
    StartFastDetect(window);
    reason = "the scan did not start";
    return PumpUntil([&] { return FastDetect(window).ScanThread != nullptr; }, kStartTimeoutMs);
  }
  if (Named(state, "fast-alarm")) {
    // A whole cycle in instant timing; the alarm state then stays until Stop.
    SetInstant(true);
    StartFastDetect(window);
    TFastDetectFrame& screen = FastDetect(window);
    // Running with both threads gone and Alarm set means the cycle finished and the screen stays
    // in its alarm.
    const bool ended = PumpUntil(
        [&] { return screen.Running && !screen.ScanThread && !screen.SearchThread && screen.Alarm; }, kCycleTimeoutMs);
    // Back to real time whether or not the cycle ended, so later states do not inherit instant
    // timing.
    SetInstant(false);
    reason = "the cycle did not end in an alarm";
    return ended;
  }
  if (Named(state, "finger-recording")) {
    Click(*window.FingerFrame->UFingerFrame->Panel1);
    reason = "the recording did not start";
    return PumpUntil([&] { return window.FingerFrame->UFingerFrame->ScanRunning(); }, kStartTimeoutMs);
  }
  if (Named(state, "gsm-alarm")) {
    // No click is needed here: showing the screen is enough, and the wait is for any band's alarm.
    reason = "no band raised an alarm";
    return PumpUntil([&] { return AnyMobileAlarm(window); }, kStartTimeoutMs);
  }
  if (Named(state, "sonar-moving")) {
    // The probe moves as the scene's script moves it.
    if (const auto probe = benchsupport::SimulatorEntry<void (*)(double)>("SimSetProbePosition")) probe(-1.0);
    reason = "the probe's worker did not start";
    return PumpUntil([&] { return window.LocateFrame->USonarFrame->Worker != nullptr; }, kStartTimeoutMs);
  }
  if (Named(state, "vlf-autodetect")) {
    TUVLFSpectFrame& screen = *window.VlfFrame->UVLFSpectFrame;
    reason = "the VLF worker did not run";
    if (!PumpUntil([&] { return screen.SweepThread != nullptr; }, kStartTimeoutMs)) return false;
    // Autodetect is clicked only once the sweep thread exists, and its effect is not waited for.
    Click(*screen.Panel2);
    return true;
  }
  reason = "no such state";
  return false;
}

// The checks are looser than Reach's: fast-alarm no longer looks at the threads, and gsm-alarm
// only needs the worker, not a raised alarm.
bool StillHolds(TMainWin& window, const WorkingState& state) {
  if (Named(state, "fast-scanning")) return FastDetect(window).ScanThread != nullptr;
  if (Named(state, "fast-alarm")) return FastDetect(window).Running && FastDetect(window).Alarm;
  if (Named(state, "finger-recording")) return window.FingerFrame->UFingerFrame->ScanRunning();
  if (Named(state, "gsm-alarm")) return window.AutoFrame->MobilFrame->Worker != nullptr;
  if (Named(state, "sonar-moving")) return window.LocateFrame->USonarFrame->Worker != nullptr;
  if (Named(state, "vlf-autodetect")) return window.VlfFrame->UVLFSpectFrame->SweepThread != nullptr;
  return false;
}

void Leave(TMainWin& window, const WorkingState& state) {
  if (Named(state, "fast-scanning") || Named(state, "fast-alarm")) {
    // Checked first because Panel1 toggles: a click on an idle screen would start a new cycle.
    // States other than the fast-detect ones and the recording are left as they are.
    if (FastDetect(window).Running) Click(*FastDetect(window).Panel1);
  } else if (Named(state, "finger-recording")) {
    if (window.FingerFrame->UFingerFrame->ScanRunning()) Click(*window.FingerFrame->UFingerFrame->Panel1);
  }
}

}  // namespace idlepass
