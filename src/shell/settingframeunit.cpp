/*
 * Sets up the Settings menu: button 1 brings up the settings window over the display and leaves
 * the self-check page, button 2 hides that window and enters the page. Showing, hiding and
 * resizing the menu keep the window placed and in step with the menu.
 */
#include "src/shell/settingframeunit.h"

#include "platform/gfx/view.h"
#include "platform/ui/image_button.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/search/usonarframeunit.h"

TSettingFrame::TSettingFrame(QWidget* owner) : TMenuFrame(owner, "SettingFrame", 8, 5) {
  SelfCheckFrame = CreateScreen<TSelfCheckFrame>();
  SelfCheckFrame->MainActionPanel = MainActionPanel;
  SelfCheckFrame->MainFramePanel = MainFramePanel;
  // Unlocking the self-check page opens the sonar frame's setup, when that frame exists.
  SelfCheckFrame->OnUnlock = [] {
    if (SonarFrame != nullptr) SonarFrame->ShowSetup();
  };
  for (int k = 3; k <= 5; ++k) Button(k)->hide();
}

void TSettingFrame::ShowFrame() {
  show();
  if (SettingsWin != nullptr) {
    PlaceSettingsWindow();
    SettingsWin->show();
    SettingsWin->raise();
  }
}

void TSettingFrame::HideFrame() {
  // The self-check page is left first, so it does not stay up once the menu is hidden.
  SelfCheckFrame->Leave();
  if (SettingsWin != nullptr) SettingsWin->hide();
  hide();
}

void TSettingFrame::OnButton(int k) {
  if (k == 1) {
    if (SettingsWin != nullptr) {
      PlaceSettingsWindow();
      SettingsWin->show();
      SettingsWin->raise();
    }
    SelfCheckFrame->Leave();
  } else if (k == 2) {
    if (SettingsWin != nullptr) SettingsWin->hide();
    SelfCheckFrame->Enter();
  }
}

void TSettingFrame::OnResize(QObject* sender) {
  TMenuFrame::OnResize(sender);
  PlaceSettingsWindow();
}

// The settings window is a child of the main window, so it takes the
// display form's origin in the main window's coordinates and covers the
// display area.
void TSettingFrame::PlaceSettingsWindow() {
  // Nothing moves until the window, the display form and the window's parent all exist.
  if (SettingsWin == nullptr || DisplayForm == nullptr || SettingsWin->parentWidget() == nullptr) return;
  SettingsWin->move(DisplayForm->mapTo(SettingsWin->parentWidget(), QPoint(0, 0)));
}
