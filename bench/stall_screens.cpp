// Every screen the main and side buttons reach, with the fixed waits of
// its entry and its exit.
#include <QWidget>

#include "bench/stall_actions.h"
#include "src/search/fieldlocateframeunit.h"
#include "src/search/udigfieldlocateframeunit.h"
#include "src/search/ufastdetectframeunit.h"
#include "src/search/ufingerframeunit.h"
#include "src/search/umobilframeunit.h"
#include "src/search/usonarframeunit.h"
#include "src/search/uvlfsonarframeunit.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/service/selfcheckframeunit.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/fingerunit.h"
#include "src/shell/locateframeunit.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/settingframeunit.h"
#include "src/shell/settings.h"
#include "src/shell/vlfframeunit.h"
#include "src/spectrum/uanalyzerframeunit.h"
#include "src/spectrum/uaudioframeunit.h"
#include "src/spectrum/udiffframeunit.h"
#include "src/spectrum/udigitalframeunit.h"
#include "src/spectrum/uintensityframeunit.h"
#include "src/spectrum/umaxholdframeunit.h"

namespace benchsupport {

namespace {

// The field locating screens' exit waits ramp down from this level, and the sonar screens' exit
// waits ramp down from the one below.
constexpr int kFieldParkVolume = 100;  // a field screen ramps down from it when it resets its path
constexpr int kProbeParkVolume = 0;    // a sonar screen ramps down from it

// Stands as the entry or exit waits of a screen whose path has no fixed wait; it returns an empty
// list, which Describe prints as "none".
FixedWaits None() { return {}; }

}  // namespace

// Side buttons 1 to 6 under the analyzer menu give its six views in this order; `button` must lie
// in 1 to 6, since it indexes the array directly.
AnalyzerView& StallActions::View(int button) const {
  const TAnalyzerFrame& menu = *window_.AnalyzerFrame;
  AnalyzerView* views[] = {menu.UAnalyzerFrame, menu.UIntensityFrame, menu.UDigitalFrame,
                           menu.UAudioFrame,    menu.UMaxHoldFrame,   menu.UDiffFrame};
  return *views[button - 1];
}

// Each entry holds a name, the main and side button that reach it, a test that it is shown, and
// the fixed waits of its entry and of its exit. The lambdas capture `this` and the frames, so the
// window and this object must outlive the list.
std::vector<StallActions::Screen> StallActions::Screens() {
  std::vector<Screen> screens;
  const char* const viewNames[] = {"spectrum view", "intensity view", "digital view",
                                   "audio view",    "max-hold view",  "difference view"};
  // The names are in the same order as View's array, so button 3 is the digital view.
  for (int button = 1; button <= 6; ++button) {
    const AnalyzerView* view = &View(button);
    screens.push_back({viewNames[button - 1], 1, button, [view] { return view->IsEntered(); },
                       [this, view, button] {
                         // The waits are asked only when the lambda runs, so they reflect the
                         // view's settings at that moment rather than when the list was built.
                         FixedWaits waits = ViewStartWaits(*view);
                         // The analyzer menu sets the spectrum mode up before its first view enters.
                         if (button == 1) waits.insert(waits.begin(), SwitchSettling());
                         return waits;
                       },
                       None});
  }
  // A field screen's exit ramps down from 100 and a sonar screen's exit ramps down from 0, so each
  // exit lists exactly one ramp.
  const auto fieldLeave = [this] { return FixedWaits{RampDown(kFieldParkVolume)}; };
  const auto probeLeave = [this] { return FixedWaits{RampDown(kProbeParkVolume)}; };
  const TAutoFrame& autoMenu = *window_.AutoFrame;
  const TLocateFrame& locate = *window_.LocateFrame;
  const TVlfFrame& vlf = *window_.VlfFrame;
  screens.push_back({"fast detection", 2, 1, [&autoMenu] { return autoMenu.FastDetectFrame->IsEntered(); }, None,
                     None});
  screens.push_back({"mobile-band detector", 2, 4, [&autoMenu] { return autoMenu.MobilFrame->IsEntered(); }, None,
                     None});
  screens.push_back({"sonar locating", 3, 1, [&locate] { return locate.USonarFrame->IsEntered(); }, None,
                     probeLeave});
  screens.push_back({"field locating, analog", 3, 2, [&locate] { return locate.FieldLocateFrame->IsEntered(); },
                     None, fieldLeave});
  screens.push_back({"field locating, digital", 3, 3,
                     [&locate] { return locate.UDigFieldLocateFrame->IsEntered(); }, None, fieldLeave});
  // VlfVolume() is read each time the entry waits are asked, so the ramp's amount follows the
  // current VLF volume.
  screens.push_back({"VLF spectrum", 4, 1, [&vlf] { return vlf.UVLFSpectFrame->IsEntered(); },
                     [this] { return FixedWaits{RampUp(VlfVolume())}; }, None});
  screens.push_back({"VLF sonar", 4, 4, [&vlf] { return vlf.UVLFSonarFrame->IsEntered(); }, None, probeLeave});
  const TFingerFrame& finger = *window_.FingerFrame;
  screens.push_back({"fingerprint", 6, 1, [&finger] { return finger.UFingerFrame->IsEntered(); }, None, None});
  const TSettingFrame& settings = *window_.SettingFrame;
  // The settings pages are tested by widget visibility, where the other screens are tested with
  // IsEntered.
  screens.push_back({"settings window", 8, 1, [&settings] { return settings.SettingsWin->isVisible(); }, None,
                     None});
  screens.push_back({"self-check page", 8, 2, [&settings] { return settings.SelfCheckFrame->isVisible(); }, None,
                     None});
  return screens;
}

}  // namespace benchsupport
