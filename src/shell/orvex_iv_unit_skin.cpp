// Skin pictures of the main window, the main buttons and the settings
// window's callbacks.
#include <QLabel>
#include <QPixmap>

#include "platform/ui/image_button.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/menu_frame.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/settingframeunit.h"
#include "src/service/testframeunit.h"
#include "src/services/instrument_sequence.h"
#include "src/spectrum/freqcontrolframeunit.h"

namespace {

// Shows a skin picture, or empties the label when the skin has none for it, so a picture of an
// earlier skin does not stay behind.
void ShowPicture(QLabel* image, const QImage* picture) {
  if (picture == nullptr) {
    image->clear();
  } else {
    image->setPixmap(QPixmap::fromImage(*picture));
  }
}

}  // namespace

void TMainWin::InitSkin() {
  if (Lang == nullptr) return;
  // Button 1 gets its selected picture and buttons 2 to 9 their plain ones; MainBut is indexed
  // from 0, so button k sits at MainBut[k - 1].
  MainBut[0]->SetPicture(Lang->GetMainButtonBitmap(1, true));
  for (int k = 2; k <= 9; ++k) MainBut[k - 1]->SetPicture(Lang->GetMainButtonBitmap(k, false));

  ShowPicture(LeftPanel.Image, Lang->GetPanelBitmap(1));
  ShowPicture(TitlePanel.Image, Lang->GetPanelBitmap(2));
  ShowPicture(UserPanel.Image, Lang->GetPanelBitmap(3));
  ShowPicture(StatusPanel.Image, Lang->GetPanelBitmap(4));
  ShowPicture(ActionPanel.Image, Lang->GetPanelBitmap(5));
  ShowPicture(VersionPanel.Image, Lang->GetPanelBitmap(6));
  ShowPicture(FramePanel.Image, Lang->GetPanelBitmap(7));

  // The frame buttons are loaded ahead of the menus' UpdateSkin calls that follow.
  Lang->LoadFrameButtons();
  for (TMenuFrame* menu : MenuFrames()) {
    if (menu != nullptr) menu->UpdateSkin();
  }
  if (SettingFrame != nullptr) SettingFrame->SelfCheckFrame->UpdateSkin();
  if (TestFrame != nullptr) TestFrame->UpdateSkin();
  if (FreqControlFrame != nullptr) FreqControlFrame->Update();
  // Laying out the gauge again also resets its picture to grey until the next battery tick draws
  // the level.
  LayoutBatteryGauge();
}

void TMainWin::UpdateFromIni() {
  if (AnalyzerFrame != nullptr) AnalyzerFrame->UpdateFromIni();
}

// Copies the grid settings to every standard display that exists; size arrives already divided
// down by the settings window and becomes the line width.
void TMainWin::OnSettingsGridChange(int color, int alpha, int size) {
  if (Displays == nullptr) return;
  for (int i = 0; i < Displays->Count(); ++i) {
    StdDisplay* display = Displays->GetStdDisplay(i);
    if (display == nullptr) continue;
    display->GridColor = color;
    display->GridAlpha = static_cast<std::uint8_t>(alpha);
    display->LineWidth = static_cast<float>(size);
  }
}

void TMainWin::OnSettingsDisplayChange(int textColor, bool units, int backgroundColor) {
  if (Displays == nullptr) return;
  for (int i = 0; i < Displays->Count(); ++i) {
    StdDisplay* display = Displays->GetStdDisplay(i);
    if (display == nullptr) continue;
    display->TextColor = textColor;
    display->BackgroundColor = backgroundColor;
    display->ShowUnit = units;
    display->GenerateText();
  }
}

// Reloading first lets InitSkin take pictures and texts from the newly chosen skin or language.
void TMainWin::OnSettingsSkinChange() {
  if (Lang != nullptr) Lang->Reload();
  InitSkin();
}

void TMainWin::HideModeFrames() {
  for (TMenuFrame* menu : MenuFrames()) {
    if (menu != nullptr) menu->HideFrame();
  }
  if (TestFrame != nullptr && !TestFrame->isHidden()) {
    TestFrame->StopAll();
    TestFrame->hide();
  }
}

void TMainWin::ShowTestFrame() {
  // Nothing happens while an instrument sequence runs, so the test page does not open in the
  // middle of one.
  if (TestFrame == nullptr || InstrumentSequence::Busy()) return;
  HideModeFrames();
  if (Lang != nullptr) {
    // All nine buttons get their plain pictures, since the test page is selected by none of them.
    for (int k = 1; k <= 9; ++k) MainBut[k - 1]->SetPicture(Lang->GetMainButtonBitmap(k, false));
  }
  TestFrame->setGeometry(FramePanel.Panel->rect());
  TestFrame->show();
  TestFrame->raise();
}

// Hides every mode frame, shows the menu of the clicked button, then marks only that button
// selected; a sender that is none of the nine hides everything and selects nothing.
void TMainWin::OnMainButClick(platform::ImageButton& sender) {
  HideModeFrames();
  for (int k = 1; k <= 9; ++k) {
    if (MainBut[k - 1] == &sender && MenuFrames()[k - 1] != nullptr) MenuFrames()[k - 1]->ShowFrame();
  }
  if (Lang == nullptr) return;
  for (int k = 1; k <= 9; ++k) MainBut[k - 1]->SetPicture(Lang->GetMainButtonBitmap(k, false));
  for (int k = 1; k <= 9; ++k) {
    if (MainBut[k - 1] == &sender) MainBut[k - 1]->SetPicture(Lang->GetMainButtonBitmap(k, true));
  }
}
