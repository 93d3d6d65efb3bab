#pragma once
// The user actions of the stall benchmark, grouped as the main window
// offers them: the menus (every screen entered and left, every main and
// side button), the analyzer views' mouse and wheel, and the search and
// locate screens' own buttons. Each group reaches its starting states as a
// user would, through the main and side buttons.

#include <functional>
#include <string>
#include <vector>

#include "bench/stall_session.h"

class AnalyzerView;
class QWidget;
class TMainWin;

namespace benchsupport {

class StallActions {
 public:
  // `volumeWriteMs`: what one volume write costs against the simulator (a
  // volume ramp is that many writes).
  StallActions(TMainWin& window, StallSession& session, double volumeWriteMs);

  void MeasureMenus();
  void MeasureAnalyzerViews();
  void MeasureFastDetection();
  void MeasureOtherScreens();

  // What one volume write costs, measured while no worker runs (the
  // program shows a menu without screens then).
  static double MeasureVolumeWrite(TMainWin& window, StallSession& session);

 private:
  // A screen the menus reach: menu `menu`'s side button `button` shows it
  // (button 1 is the one the menu's main button shows).
  struct Screen {
    std::string name;
    int menu;
    int button;
    std::function<bool()> entered;
    std::function<FixedWaits()> enterWaits;  // asked once it is entered
    std::function<FixedWaits()> leaveWaits;
  };
  std::vector<Screen> Screens();
  // Analyzer view `button` (1 to 6) in the analyzer menu's order.
  AnalyzerView& View(int button) const;
  // A view's worker start: a ramp up into the 10 MHz mode, a ramp down
  // and the spectrum mode's set-up into the overview.
  FixedWaits ViewStartWaits(const AnalyzerView& view) const;

  // A left click on `widget`, as the user gives it.
  static void Click(QWidget& widget);
  // Shows menu `menu` (1 to 9) by its main button unless it is shown.
  bool ShowMenu(int menu);
  // Shows side button `button`'s screen of menu `menu` unless `entered`.
  bool ShowScreen(int menu, int button, const std::function<bool()>& entered);

  FixedWait RampUp(int volume) const;
  FixedWait RampDown(int volume) const;
  static FixedWait SwitchSettling();
  // The volume the analyzer views and the VLF spectrum take.
  int SpectrumVolume() const;
  int VlfVolume() const;

  void MeasureAnalyzerView(int button, const std::string& name);
  void MeasureWheel(int button, const std::string& name);

  TMainWin& window_;
  StallSession& session_;
  double volumeWriteMs_;
};

}  // namespace benchsupport
