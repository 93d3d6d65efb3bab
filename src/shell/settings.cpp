/*
 * Runs the settings window: it loads grid, display, language and skin values from the ini service
 * into its controls, writes each change back and reports it through OnGridChange, OnDisplayChange
 * or OnSkinChange. The loading_ flag keeps track bar changes made by code from being written and
 * reported; it is set while the constructor reads the ini and while defaults are applied. Handlers
 * are connected last, once the controls hold their stored values.
 */
#include "src/shell/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ui/color_panel.h"
#include "src/services/app_dir.h"
#include "src/services/iniservice.h"
#include "src/services/language_skin_files.h"

namespace {

constexpr int kFormWidth = 500;
constexpr int kFormHeight = 400;
// Skin numbers 0 to 49 are probed for pictures.
constexpr int kSkinsTested = 50;
constexpr int kGridSizeUnit = 10;  // the size track bar counts tenths

constexpr int kDefaultGridColor = 0x808080;
constexpr int kDefaultGridIntensity = 32;
constexpr int kDefaultGridSize = 30;
constexpr int kDefaultTextColor = 0xC0C0C0;
constexpr int kDefaultBgColor = 0;

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code form reports a missing or unreadable path as false instead of throwing.
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

TSettingsWin::TSettingsWin(QWidget* owner, IniService* ini) : QFrame(owner), ini_(ini) {
  BuildLayout();
  setFixedSize(kFormWidth, kFormHeight);
  // Setting the track bars from the ini must not write the same values back or fire the callbacks.
  loading_ = true;
  ReadIni();
  FillSkinList();
  loading_ = false;
  ConnectHandlers();
}

void TSettingsWin::ReadIni() {
  GridColorPanel->SetColor(ini_->GetGridColor());
  TBGridIntensity->setValue(ini_->GetGridTransparence());
  TBGridSize->setValue(ini_->GetGridSize());  // the track bar clamps to its range
  TextColorPanel->SetColor(ini_->GetDisplayTextColor());
  CBDisplayDims->setChecked(ini_->GetDisplayDims());
  BgColorPanel->SetColor(ini_->GetDisplayBgColor());

  // A language number outside 0 to 3, such as -1 or 4, checks the first button.
  const std::array<QRadioButton*, 4> languages{RBLang1, RBLang2, RBLang3, RBLang4};
  const int language = ini_->GetLanguageNumber();
  const bool known = language >= 0 && language < static_cast<int>(languages.size());
  languages[known ? language : 0]->setChecked(true);
}

void TSettingsWin::FillSkinList() {
  SkinCombo->clear();
  for (int skin = 0; skin < kSkinsTested; ++skin) {
    // A skin is listed when its first panel picture exists as a .jpg in AppDir.
    if (IsFile(AppDir + SkinPictureBaseName(SkinPicture::Panel, skin, 1) + ".jpg")) {
      SkinCombo->addItem(QString::number(skin));
    }
  }
  const int current = ini_->GetSkinNumber();
  // A stored skin that is not listed gives -1 from findText, leaving the combo with no selection.
  SkinCombo->setCurrentIndex(SkinCombo->findText(QString::number(current), Qt::MatchExactly));
  // The text colour still comes from the stored number, listed or not.
  SkinTextColorPanel->SetColor(ini_->GetSkinTextColor(current));
}

void TSettingsWin::setVisible(bool visible) {
  QFrame::setVisible(visible);
  // As a child widget it is raised above its siblings each time it is shown.
  if (visible && !isWindow()) raise();
}

void TSettingsWin::PlaceInCorner() {
  const QWidget* parent = parentWidget();
  if (!parent) return;
  move(parent->width() - width(), parent->height() - height());
}

void TSettingsWin::CoverArea(const QWidget& area) {
  const QPoint origin = area.mapToGlobal(QPoint(0, 0));
  const QWidget* parent = parentWidget();
  // The global origin is mapped into the parent's coordinates so the window lands on the area;
  // without a parent the global point is used.
  move(parent ? parent->mapFromGlobal(origin) : origin);
}

void TSettingsWin::WriteGridAndFire() {
  const int color = GridColorPanel->Color();
  const int intensity = TBGridIntensity->value();
  const int size = TBGridSize->value();
  ini_->WriteGrid(color, intensity, size);
  // The ini keeps the size in tenths while receivers get it divided by 10 in integers: 30 becomes
  // 3, 25 becomes 2.
  if (OnGridChange) OnGridChange(color, intensity, size / kGridSizeUnit);
}

void TSettingsWin::FireDisplayChange() {
  if (OnDisplayChange) OnDisplayChange(TextColorPanel->Color(), CBDisplayDims->isChecked(), BgColorPanel->Color());
}

int TSettingsWin::ComboSkinNumber() const {
  bool number = false;
  const int skin = SkinCombo->currentText().toInt(&number, 10);
  // Text that is not a number, such as an empty combo, counts as skin 1.
  return number ? skin : 1;
}

bool TSettingsWin::PickColor(platform::ColorDialog& dialog, platform::ColorPanel& panel) {
  // A cancelled dialog leaves the panel, and so the ini, unchanged.
  if (!dialog.Execute(this)) return false;
  panel.SetColor(dialog.Color);
  return true;
}

void TSettingsWin::OnGridColorPanelClick() {
  if (!PickColor(GridColorDialog, *GridColorPanel)) return;
  WriteGridAndFire();
}

void TSettingsWin::OnTBGridChange() {
  if (loading_) return;
  WriteGridAndFire();
}

void TSettingsWin::OnDisplayDefaultButClick() {
  GridColorPanel->SetColor(kDefaultGridColor);
  // With loading_ set, neither bar change writes or fires; the defaults are then written and
  // reported once.
  loading_ = true;
  TBGridIntensity->setValue(kDefaultGridIntensity);
  TBGridSize->setValue(kDefaultGridSize);
  loading_ = false;
  ini_->WriteGrid(kDefaultGridColor, kDefaultGridIntensity, kDefaultGridSize);
  if (OnGridChange) OnGridChange(kDefaultGridColor, kDefaultGridIntensity, kDefaultGridSize / kGridSizeUnit);

  TextColorPanel->SetColor(kDefaultTextColor);
  CBDisplayDims->setChecked(false);
  BgColorPanel->SetColor(kDefaultBgColor);
  ini_->SetDisplayTextColor(kDefaultTextColor);
  ini_->SetDisplayDims(false);
  ini_->SetDisplayBgColor(kDefaultBgColor);
  if (OnDisplayChange) OnDisplayChange(kDefaultTextColor, false, kDefaultBgColor);
}

void TSettingsWin::OnDisplayTextColorPanelClick() {
  if (!PickColor(TextColorDialog, *TextColorPanel)) return;
  ini_->SetDisplayTextColor(TextColorPanel->Color());
  FireDisplayChange();
}

void TSettingsWin::OnCBDisplayDimsClick() {
  ini_->SetDisplayDims(CBDisplayDims->isChecked());
  FireDisplayChange();
}

void TSettingsWin::OnBgColorPanelClick() {
  if (!PickColor(BgColorDialog, *BgColorPanel)) return;
  ini_->SetDisplayBgColor(BgColorPanel->Color());
  FireDisplayChange();
}

void TSettingsWin::OnSkinComboChange() {
  const int skin = ComboSkinNumber();
  ini_->SetSkinNumber(skin);
  SkinTextColorPanel->SetColor(ini_->GetSkinTextColor(skin));
  if (OnSkinChange) OnSkinChange();
}

void TSettingsWin::OnSkinTextColorPanelClick() {
  // The dialog opens on the panel's current colour.
  SkinTextColorDialog.Color = SkinTextColorPanel->Color();
  if (!PickColor(SkinTextColorDialog, *SkinTextColorPanel)) return;
  // The colour is stored for the skin now shown in the combo.
  ini_->SetSkinTextColor(SkinTextColorPanel->Color(), ComboSkinNumber());
  if (OnSkinChange) OnSkinChange();
}

void TSettingsWin::OnRBLangClick(const QRadioButton* sender) {
  const std::array<const QRadioButton*, 4> languages{RBLang1, RBLang2, RBLang3, RBLang4};
  for (int language = 0; language < static_cast<int>(languages.size()); ++language) {
    // Only a sender among the four buttons changes the language, to its index 0 to 3; any other
    // sender changes nothing.
    if (languages[language] != sender) continue;
    ini_->SetLanguageNumber(language);
    if (OnSkinChange) OnSkinChange();
    return;
  }
}

void TSettingsWin::OnCloseButClick() { hide(); }
