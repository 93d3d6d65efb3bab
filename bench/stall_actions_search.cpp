// The search and locate screens' own buttons: fast detection's Start and
// Stop (scanning, searching, listening) and a result click, the locate
// screens' switches, the VLF spectrum's " Autodetect" (first and second
// press) and the fingerprint recording's Start and Stop.
#include <QWidget>

#include <memory>

#include "bench/simulator_entry.h"
#include "bench/stall_actions.h"
#include "bench/user_input.h"
#include "src/search/fastdetect_result_panel.h"
#include "src/search/fieldlocateframeunit.h"
#include "src/search/search_button_panel.h"
#include "src/search/udigfieldlocateframeunit.h"
#include "src/search/ufastdetectframeunit.h"
#include "src/search/ufingerframeunit.h"
#include "src/search/usonarframeunit.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/fingerunit.h"
#include "src/shell/locateframeunit.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/vlfframeunit.h"

namespace benchsupport {

namespace {

constexpr int kRunningMs = 1000;           // how long a run goes on before its Stop
constexpr int kCycleTimeoutMs = 180000;    // a whole fast-detect cycle in instant timing
constexpr int kSearchPollMs = 1;
constexpr int kRecordingEndMs = 60000;     // a recording's pass ends within seconds

// The simulator beside the program in instant (true) or real-time timing.
bool SetSimulatorInstant(bool instant) {
  const auto set = benchsupport::SimulatorEntry<void (*)(int)>("SimSetInstant");
  if (set != nullptr) set(instant ? 1 : 0);
  return set != nullptr;
}

// A stop waits for the worker's instrument call in progress. A play and
// record of a sound is one call that lasts as long as the sound (3072
// samples for one tone or the scan's chirp, 15360 for the search's tone
// sequence): clicks on `button` with what is left of it named as the wait.
struct StopInput {
  QWidget& button;
  std::shared_ptr<double> playLeftMs = std::make_shared<double>(0);

  void Click() const {
    const auto left = benchsupport::SimulatorEntry<double (*)()>("SimPlayRemaining");
    *playLeftMs = left != nullptr ? left() * 1e3 : 0;
    PressLeft(button);
    ReleaseLeft(button);
  }
  FixedWaits Waits() const {
    if (*playLeftMs <= 0) return {};
    return {{"the rest of the sound played and recorded when the stop came", *playLeftMs}};
  }
};

}  // namespace

void StallActions::MeasureFastDetection() {
  TFastDetectFrame& screen = *window_.AutoFrame->FastDetectFrame;
  const std::string name = "fast detection";
  QWidget& startStop = *screen.Panel1;
  const auto reachScreen = [this, &screen] { return ShowScreen(2, 1, [&screen] { return screen.IsEntered(); }); };
  const auto reachIdle = [this, &screen, &startStop, reachScreen] {
    if (!reachScreen()) return false;
    if (screen.Running) {
      Click(startStop);
      session_.Settle();
    }
    return !screen.Running;
  };
  // From idle, the cycle in instant timing until `reached`, then real time again.
  const auto runInstantUntil = [this, &startStop, reachIdle](const std::function<bool()>& reached, int pollMs) {
    if (!reachIdle() || !SetSimulatorInstant(true)) return false;
    Click(startStop);
    session_.RunUntil(reached, kCycleTimeoutMs, pollMs);
    SetSimulatorInstant(false);
    return reached();
  };
  const auto cycleOver = [&screen] { return !screen.ScanThread && !screen.SearchThread; };
  const auto resultsShown = [&screen, cycleOver] {
    return screen.Running && cycleOver() && !screen.ResultPanels().empty();
  };

  const auto none = [] { return FixedWaits{}; };
  const auto running = [&screen] { return screen.Running; };
  const auto stopped = [&screen] { return !screen.Running; };
  // The scan's set-up takes the spectrum mode, with its switch settling, on the main thread.
  session_.Measure(name, {"Start", reachIdle, [&startStop] { Click(startStop); },
                          [] { return FixedWaits{SwitchSettling()}; }, running});
  const StopInput stop{startStop};
  const auto stopClick = [stop] { stop.Click(); };
  const auto stopWaits = [stop] { return stop.Waits(); };
  session_.Measure(name, {"Stop (scanning)",
                          [this, &screen, &startStop, reachIdle] {
                            if (!reachIdle()) return false;
                            Click(startStop);
                            session_.RunFor(kRunningMs);
                            return screen.ScanThread != nullptr;
                          },
                          stopClick, stopWaits, stopped});
  session_.Measure(name, {"Stop (searching)",
                          [this, &screen, runInstantUntil] {
                            const bool searching = runInstantUntil(
                                [&screen] { return screen.SearchThread != nullptr || !screen.Running; },
                                kSearchPollMs);
                            session_.RunFor(kRunningMs);
                            return searching && screen.SearchThread != nullptr;
                          },
                          stopClick, stopWaits, stopped});
  auto clicks = std::make_shared<int>(0);
  session_.Measure(name, {"result click",
                          [reachScreen, runInstantUntil, resultsShown, &screen] {
                            if (!reachScreen()) return false;
                            if (resultsShown()) return true;
                            runInstantUntil([&screen, resultsShown] { return resultsShown() || !screen.Running; }, 10);
                            return resultsShown();
                          },
                          [&screen, clicks] {
                            const std::vector<ResultPanel*> panels = screen.ResultPanels();
                            Click(*panels[static_cast<std::size_t>((*clicks)++) % panels.size()]);
                          },
                          none, [&screen] { return screen.ListenThread != nullptr; }});
  session_.Measure(name, {"Stop (listening)",
                          [this, &screen, reachScreen, resultsShown] {
                            if (!reachScreen() || !resultsShown()) return false;
                            if (!screen.ListenThread) {
                              Click(*screen.ResultPanels().front());
                              session_.Settle();
                            }
                            return screen.ListenThread != nullptr;
                          },
                          [&startStop] { Click(startStop); }, none, stopped});
}

void StallActions::MeasureOtherScreens() {
  const TLocateFrame& locate = *window_.LocateFrame;
  const auto clickOn = [this](const std::string& screen, const std::string& action, int menu, int button,
                              std::function<bool()> entered, QWidget& target) {
    session_.Measure(screen, {action, [this, menu, button, entered] { return ShowScreen(menu, button, entered); },
                              [&target] { Click(target); }});
  };
  clickOn("sonar locating", "\"Auto Tracking on/off\"", 3, 1, [&locate] { return locate.USonarFrame->IsEntered(); },
          *locate.USonarFrame->Panel1);
  clickOn("field locating, analog", "\"Auto Tracking on/off\"", 3, 2,
          [&locate] { return locate.FieldLocateFrame->IsEntered(); }, *locate.FieldLocateFrame->Panel1);
  const auto digitalEntered = [&locate] { return locate.UDigFieldLocateFrame->IsEntered(); };
  clickOn("field locating, digital", "attenuation switch", 3, 3, digitalEntered, *locate.UDigFieldLocateFrame->Panel1);
  clickOn("field locating, digital", "pulse-detect switch", 3, 3, digitalEntered, *locate.UDigFieldLocateFrame->Panel2);

  // " Autodetect" on a freshly entered VLF spectrum, then once more while its search runs.
  TUVLFSpectFrame& vlf = *window_.VlfFrame->UVLFSpectFrame;
  const auto reachFreshVlf = [this, &vlf] {
    return ShowMenu(5) && ShowScreen(4, 1, [&vlf] { return vlf.IsEntered(); });
  };
  session_.Measure("VLF spectrum", {"\" Autodetect\" (first press)", reachFreshVlf, [&vlf] { Click(*vlf.Panel2); }});
  session_.Measure("VLF spectrum", {"\" Autodetect\" (second press)",
                                    [this, &vlf, reachFreshVlf] {
                                      if (!reachFreshVlf()) return false;
                                      Click(*vlf.Panel2);
                                      session_.Settle();
                                      return true;
                                    },
                                    [&vlf] { Click(*vlf.Panel2); }});

  TUFingerFrame& finger = *window_.FingerFrame->UFingerFrame;
  const auto reachFinger = [this, &finger] { return ShowScreen(6, 1, [&finger] { return finger.IsEntered(); }); };
  const auto recordingEnded = [&finger] { return !finger.ScanRunning(); };
  // Stop asks the recording to end; it ends after its current pass.
  const auto reachFingerIdle = [this, &finger, reachFinger, recordingEnded] {
    if (!reachFinger()) return false;
    if (finger.ScanRunning()) {
      Click(*finger.Panel1);
      session_.RunUntil(recordingEnded, kRecordingEndMs);
    }
    return recordingEnded();
  };
  const auto none = [] { return FixedWaits{}; };
  session_.Measure("fingerprint", {"Start", reachFingerIdle, [&finger] { Click(*finger.Panel1); }, none,
                                   [&finger] { return finger.ScanRunning(); }});
  session_.Measure("fingerprint", {"Stop (recording)",
                                   [this, &finger, reachFingerIdle] {
                                     if (!reachFingerIdle()) return false;
                                     Click(*finger.Panel1);
                                     session_.RunFor(kRunningMs);
                                     return finger.ScanRunning();
                                   },
                                   [&finger] { Click(*finger.Panel1); }, none, recordingEnded, recordingEnded});
  reachFingerIdle();
}

}  // namespace benchsupport
