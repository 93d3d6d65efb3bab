// The menus: every screen entered and left through the main and side
// buttons, and the main buttons of the menus without screens.
#include "bench/stall_actions.h"

#include <QWidget>

#include <chrono>
#include <mutex>

#include "bench/user_input.h"
#include "platform/core/critical_section.h"
#include "platform/ui/image_button.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/search/lent_volume_control.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/shell/menu_frame.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/vlfframeunit.h"
#include "src/spectrum/analyzer_view.h"

namespace benchsupport {

namespace {

// Menu 5 ("Video" in kMenuNames) is the resting menu: screens are left by its main button,
// main-button entries start with it shown, and the volume write is timed after clicking it.
constexpr int kVideoMenu = 5;
// A ramp to volume 37 costs 37 / 2 + 2 = 20 writes, and volume 0 still costs 2; the wait is those
// writes times volumeWriteMs_.
constexpr int kRampStep = 2;
constexpr double kSwitchSettlingMs = 100;
constexpr int kVolumeWrites = 20;
// Indexed by menu number minus one, so menus run from 1 to 9.
const char* const kMenuNames[] = {"Analyzer", "Auto", "Locate", "VLF", "Video", "Fingerprint", "Project", "Settings",
                                  "Help"};

// A ramp writes every second step from one end to the other, then the end.
int RampWrites(int volume) { return volume / kRampStep + 2; }

// Takes menu 1 to 9; MainButtonName(5) gives "main button 5 (Video)".
std::string MainButtonName(int menu) {
  return "main button " + std::to_string(menu) + " (" + kMenuNames[menu - 1] + ")";
}

}  // namespace

StallActions::StallActions(TMainWin& window, StallSession& session, double volumeWriteMs)
    : window_(window), session_(session), volumeWriteMs_(volumeWriteMs) {}

void StallActions::Click(QWidget& widget) {
  PressLeft(widget);
  ReleaseLeft(widget);
}

// A null frame slot gives false. The main button is clicked only while the frame is hidden, and
// the visibility is read again after the settle, so false also means the click did not show it.
bool StallActions::ShowMenu(int menu) {
  TMenuFrame* frame = window_.MenuFrames()[menu - 1];
  if (frame == nullptr) return false;
  if (!frame->isVisible()) {
    Click(*window_.MainBut[menu - 1]);
    session_.Settle();
  }
  return frame->isVisible();
}

// `entered` is asked twice: the side button is clicked only when it is false, and its answer after
// the settle is the result.
bool StallActions::ShowScreen(int menu, int button, const std::function<bool()>& entered) {
  if (!ShowMenu(menu)) return false;
  if (!entered()) {
    Click(*window_.MenuFrames()[menu - 1]->Button(button));
    session_.Settle();
  }
  return entered();
}

// Holds DeviceLock so that no other device access interleaves with the timed writes; 20 writes
// taking 30 ms give 1.5 ms.
double StallActions::MeasureVolumeWrite(TMainWin& window, StallSession& session) {
  Click(*window.MainBut[kVideoMenu - 1]);
  session.Settle();
  std::lock_guard lock(*DeviceLock);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kVolumeWrites; ++i) Hardware->SetVolume(0);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kVolumeWrites;
}

FixedWait StallActions::RampUp(int volume) const {
  const int writes = RampWrites(volume);
  return {"volume ramp up to " + std::to_string(volume) + " (" + std::to_string(writes) + " writes)",
          writes * volumeWriteMs_};
}

FixedWait StallActions::RampDown(int volume) const {
  const int writes = RampWrites(volume);
  return {"volume ramp down from " + std::to_string(volume) + " (" + std::to_string(writes) + " writes)",
          writes * volumeWriteMs_};
}

FixedWait StallActions::SwitchSettling() { return {"switch 0x26 settling", kSwitchSettlingMs}; }

// Gives 0 without the control frames, which still makes a two-write ramp.
int StallActions::SpectrumVolume() const {
  return window_.LentControlFrames ? window_.LentControlFrames->Volume() : 0;
}

int StallActions::VlfVolume() const {
  const TUVLFSpectFrame* view = window_.VlfFrame->UVLFSpectFrame;
  return view && view->VolumeControl ? view->VolumeControl->Volume() : 0;
}

// The 10 MHz mode is checked first; a view running neither mode starts with no fixed waits.
FixedWaits StallActions::ViewStartWaits(const AnalyzerView& view) const {
  if (view.NarrowRunning()) return {RampUp(SpectrumVolume())};
  if (view.WideRunning()) return {RampDown(SpectrumVolume()), SwitchSettling()};
  return {};
}

void StallActions::MeasureMenus() {
  // The lambdas below hold references into this local vector, so each Measure call must be done
  // with them before this method returns.
  std::vector<Screen> screens = Screens();
  for (const Screen& screen : screens) {
    // Finds the menu's button-1 screen (the last one listed if several); when there is none, or it
    // is this screen, the screen is entered by its main button.
    const Screen* shownFirst = &screen;
    for (const Screen& other : screens)
      if (other.menu == screen.menu && other.button == 1) shownFirst = &other;
    TMenuFrame& menu = *window_.MenuFrames()[screen.menu - 1];
    Action enter;
    if (shownFirst == &screen) {
      enter.name = "enter: " + MainButtonName(screen.menu);
      // Entry starts from menu 5, so the measured click switches menus and brings in the screen's
      // enter waits.
      enter.reach = [this] { return ShowMenu(kVideoMenu); };
      enter.act = [this, &screen] { Click(*window_.MainBut[screen.menu - 1]); };
      enter.waits = screen.enterWaits;
    } else {
      // Otherwise the menu's first screen is shown, and leaving it for this one costs its leave
      // waits followed by this screen's enter waits.
      enter.name = "enter: side button " + std::to_string(screen.button) + " (" + shownFirst->name + " leaves)";
      enter.reach = [this, shownFirst] { return ShowScreen(shownFirst->menu, 1, shownFirst->entered); };
      enter.act = [&menu, &screen] { Click(*menu.Button(screen.button)); };
      enter.waits = [&screen, shownFirst] {
        FixedWaits waits = shownFirst->leaveWaits();
        for (const FixedWait& wait : screen.enterWaits()) waits.push_back(wait);
        return waits;
      };
    }
    enter.effect = screen.entered;
    session_.Measure(screen.name, enter);
    // What the screen's own timers and workers leave the loop, as each of its rows' floor.
    session_.Measure(screen.name, {"nothing (the screen shown)",
                                   [this, &screen] { return ShowScreen(screen.menu, screen.button, screen.entered); },
                                   [] {}});
    // Only the analyzer menu's first screen is measured being entered again while already shown,
    // with no fixed waits.
    if (screen.button == 1 && screen.menu == 1) {
      session_.Measure(screen.name, {"enter again: side button 1", [this, &screen] {
                                       return ShowScreen(1, 1, screen.entered);
                                     },
                                     [&menu] { Click(*menu.Button(1)); }, [] { return FixedWaits{}; },
                                     screen.entered});
    }
    // Leaving by main button 5 counts as done once `entered` turns false.
    session_.Measure(screen.name, {"leave: " + MainButtonName(kVideoMenu),
                                   [this, &screen] { return ShowScreen(screen.menu, screen.button, screen.entered); },
                                   [this] { Click(*window_.MainBut[kVideoMenu - 1]); }, screen.leaveWaits,
                                   [&screen] { return !screen.entered(); }});
  }
  // Menus 7 and 9 have only their main button measured, from menu 5, and are done once the frame
  // is visible.
  for (int menu : {7, 9}) {
    TMenuFrame& shown = *window_.MenuFrames()[menu - 1];
    session_.Measure(kMenuNames[menu - 1], {"enter: " + MainButtonName(menu), [this] { return ShowMenu(kVideoMenu); },
                                            [this, menu] { Click(*window_.MainBut[menu - 1]); },
                                            [] { return FixedWaits{}; }, [&shown] { return shown.isVisible(); }});
  }
}

}  // namespace benchsupport
