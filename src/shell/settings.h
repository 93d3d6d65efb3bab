#pragma once

#include <QFrame>

#include <functional>

#include "platform/ui/color_dialog.h"

class IniService;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace platform {
class ColorPanel;
}

// The settings window: grid and text colours of the displays, the skin and
// the language. Every change is written to the INI at once and handed to
// the main window through one of three callbacks, so it applies at once;
// there is no OK or Cancel for the window as a whole. Closing only hides it.
//
// The main window makes it a child of itself; it is then placed in its
// parent's coordinates (PlaceInCorner, CoverArea).
class TSettingsWin : public QFrame {
 public:
  // Grid colour (0x00BBGGRR), intensity 0 to 255, grid size in whole units.
  using GridChangeEvent = std::function<void(int color, int intensity, int size)>;
  // Text colour, dimensions shown, background colour.
  using DisplayChangeEvent = std::function<void(int textColor, bool dims, int bgColor)>;
  // Skin, skin text colour or language changed.
  using SkinChangeEvent = std::function<void()>;

  // Reads the INI into the controls; `ini` is not owned and must outlive
  // the window. The skins are listed from AppDir.
  TSettingsWin(QWidget* owner, IniService* ini);

  // Lists every skin 0 to 49 whose panel 1 exists as "Elements/PanelSSS101.jpg"
  // and selects the current one (none when it is not listed).
  void FillSkinList();

  // Placement in the parent's coordinates (a window without parent: on
  // the screen). Bottom right corner of the parent's client area:
  void PlaceInCorner();
  // Top left corner on the origin of `area` (for example the display area).
  void CoverArea(const QWidget& area);
  // Shown, it lies over the other children of its parent.
  void setVisible(bool visible) override;

  // The handlers of the controls.
  void OnGridColorPanelClick();
  void OnTBGridChange();
  void OnDisplayDefaultButClick();
  void OnDisplayTextColorPanelClick();
  void OnCBDisplayDimsClick();
  void OnBgColorPanelClick();
  void OnSkinComboChange();
  void OnSkinTextColorPanelClick();
  void OnRBLangClick(const QRadioButton* sender);
  void OnCloseButClick();

  GridChangeEvent OnGridChange;
  DisplayChangeEvent OnDisplayChange;
  SkinChangeEvent OnSkinChange;

  QTabWidget* pc = nullptr;
  platform::ColorPanel* GridColorPanel = nullptr;
  QSlider* TBGridIntensity = nullptr;
  QSlider* TBGridSize = nullptr;
  platform::ColorPanel* TextColorPanel = nullptr;
  QCheckBox* CBDisplayDims = nullptr;
  platform::ColorPanel* BgColorPanel = nullptr;
  QComboBox* SkinCombo = nullptr;
  platform::ColorPanel* SkinTextColorPanel = nullptr;
  QRadioButton* RBLang1 = nullptr;
  QRadioButton* RBLang2 = nullptr;
  QRadioButton* RBLang3 = nullptr;
  QRadioButton* RBLang4 = nullptr;
  QPushButton* Button2 = nullptr;  // "Default"
  QPushButton* Button1 = nullptr;  // "Close"

  platform::ColorDialog GridColorDialog;
  platform::ColorDialog TextColorDialog;
  platform::ColorDialog BgColorDialog;
  platform::ColorDialog SkinTextColorDialog;

 private:
  // The layout of the form and the wiring of its handlers.
  void BuildLayout();
  void ConnectHandlers();
  void ReadIni();

  // Runs the dialog; the chosen colour goes into the panel. False on cancel.
  bool PickColor(platform::ColorDialog& dialog, platform::ColorPanel& panel);
  void WriteGridAndFire();
  void FireDisplayChange();
  // The skin number in the combo box's text, 1 when it is no number.
  int ComboSkinNumber() const;

  IniService* ini_ = nullptr;
  bool loading_ = false;
};
