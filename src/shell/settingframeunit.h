#pragma once

#include "src/shell/menu_frame.h"
#include "src/skin/language_skin_tool.h"
#include "src/shell/settings.h"
#include "src/service/selfcheckframeunit.h"

// The Settings menu: button 1 the settings window, button 2 the hardware
// self-check page; buttons 3 to 5 hidden.
class TSettingFrame : public TMenuFrame {
 public:
  explicit TSettingFrame(QWidget* owner);

  void ShowFrame() override;
  void HideFrame() override;
  void OnResize(QObject* sender = nullptr) override;

  TSelfCheckFrame* SelfCheckFrame;
  // The main window's settings window; set by the main window.
  TSettingsWin* SettingsWin = nullptr;

 protected:
  void OnButton(int k) override;

 private:
  void PlaceSettingsWindow();
};
