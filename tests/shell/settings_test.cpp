/*
 * Checks TSettingsWin, the settings window bound to an IniService. On construction the controls
 * show the stored grid, display, language and skin values; afterwards each user change is written
 * to the INI at once and reported through OnGridChange, OnDisplayChange or OnSkinChange when those
 * are set. The fixture swaps in a colour picker that records the colour each dialog opens on and
 * returns a preset answer, and reading through ReopenSettings shows that a value reached the file.
 */
#include "src/shell/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/color_dialog.h"
#include "platform/ui/color_panel.h"
#include "src/services/language_skin_files.h"
#include "tests/skin/skin_program_folder.h"
#include "tests/support/left_click.h"

namespace {

using testsupport::SkinProgramFolder;

// Program folder whose skins 1 and 2 the skin tests expect to find; the trailing slash lets names
// be appended directly.
const std::string kStagedProgramFolder = ORVEX_TEST_APP_DIR "/";

QStringList ComboItems(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

// Delivers each character as a key press with key code 0 and the character as text, synchronously
// through sendEvent.
void Type(QWidget& widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&widget, &press);
  }
}

void PressKey(QWidget& widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
}

// A settings window on its own INI and program folder; the colour dialogs
// answer `answer` (nothing: cancel) and the callbacks are recorded.
class SettingsWinTest : public testing::Test {
 protected:
  using Grid = std::tuple<int, int, int>;
  using Display = std::tuple<int, bool, int>;

  // The lambda captures this, so each dialog returns the current answer; an empty answer acts as
  // cancel.
  void SetUp() override {
    platform::SetColorPicker([this](int initial, QWidget*) {
      offered.push_back(initial);
      return answer;
    });
  }
  // Removing the picker keeps a later test from calling into this destroyed fixture.
  void TearDown() override { platform::SetColorPicker(nullptr); }

  // The window has no parent and uses the folder's IniService; each callback appends its arguments
  // to a vector so tests can compare exact call sequences.
  std::unique_ptr<TSettingsWin> MakeWindow(SkinProgramFolder& where) {
    auto window = std::make_unique<TSettingsWin>(nullptr, &where.Settings());
    window->OnGridChange = [this](int color, int intensity, int size) { grid.emplace_back(color, intensity, size); };
    window->OnDisplayChange = [this](int text, bool dims, int bg) { display.emplace_back(text, dims, bg); };
    window->OnSkinChange = [this] { ++skinChanges; };
    return window;
  }
  std::unique_ptr<TSettingsWin> MakeWindow() { return MakeWindow(folder); }

  SkinProgramFolder folder;
  std::optional<int> answer;
  std::vector<int> offered;
  std::vector<Grid> grid;
  std::vector<Display> display;
  int skinChanges = 0;
};

// Language number 2 selects the third button, RBLang3, and building the window fires no callback.
TEST_F(SettingsWinTest, TheControlsShowTheStoredSettings) {
  IniService& ini = folder.Settings();
  ini.WriteGrid(0x112233, 77, 45);
  ini.SetDisplayTextColor(0x445566);
  ini.SetDisplayDims(true);
  ini.SetDisplayBgColor(0x778899);
  ini.SetLanguageNumber(2);
  ini.SetSkinTextColor(0x0A0B0C, 1);
  const auto window = MakeWindow();

  EXPECT_EQ(window->size(), QSize(500, 400));
  EXPECT_EQ(window->windowTitle(), "Settings");
  EXPECT_EQ(window->pc->tabText(window->pc->currentIndex()), "Display");
  EXPECT_EQ(window->GridColorPanel->Color(), 0x112233);
  EXPECT_EQ(window->TBGridIntensity->value(), 77);
  EXPECT_EQ(window->TBGridSize->value(), 45);
  EXPECT_EQ(window->TextColorPanel->Color(), 0x445566);
  EXPECT_TRUE(window->CBDisplayDims->isChecked());
  EXPECT_EQ(window->BgColorPanel->Color(), 0x778899);
  EXPECT_TRUE(window->RBLang3->isChecked());
  EXPECT_EQ(window->SkinTextColorPanel->Color(), 0x0A0B0C);
  EXPECT_TRUE(grid.empty());
  EXPECT_TRUE(display.empty());
  EXPECT_EQ(skinChanges, 0);
}

// Language 5 falls back to the first button; skin 9 is not in the list, which holds only skin 1
// from its panel picture, so nothing is selected.
TEST_F(SettingsWinTest, StoredValuesOutsideTheControlsShowAsTheNearestOrFirstChoice) {
  folder.Settings().SetLanguageNumber(5);
  folder.Settings().SetSkinNumber(9);
  folder.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 1, 1), ".jpg", testsupport::SolidPicture(8, 8, Qt::gray));
  const auto window = MakeWindow();
  EXPECT_EQ(window->TBGridSize->value(), 10);  // the stored default size 3
  EXPECT_EQ(window->TBGridIntensity->value(), folder.Settings().GetGridTransparence());
  EXPECT_TRUE(window->RBLang1->isChecked());
  EXPECT_EQ(ComboItems(*window->SkinCombo), QStringList{"1"});
  EXPECT_EQ(window->SkinCombo->currentIndex(), -1);
  EXPECT_EQ(window->SkinCombo->currentText(), "");
}

TEST_F(SettingsWinTest, TheSkinListHoldsTheStagedSkinsAndSelectsTheCurrentOne) {
  SkinProgramFolder staged(kStagedProgramFolder);
  // A skin whose panel 1 is only a ".tga" loads, but is not listed.
  staged.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 3, 1), ".tga", testsupport::SolidPicture(8, 8, Qt::gray));
  // Skin 2's text colour is stored under its own number and shows on the panel because skin 2 is
  // current.
  staged.Settings().SetSkinNumber(2);
  staged.Settings().SetSkinTextColor(0x00FFFF, 2);
  const auto window = MakeWindow(staged);
  EXPECT_EQ(ComboItems(*window->SkinCombo), (QStringList{"1", "2"}));
  EXPECT_EQ(window->SkinCombo->currentText(), "2");
  EXPECT_EQ(window->SkinTextColorPanel->Color(), 0x00FFFF);
}

// Skins are listed in numeric order, so 12 follows 5; 7 has only a tga, 8 lacks panel 1, and 50 is
// left out though its panel 1 is a jpg.
TEST_F(SettingsWinTest, TheSkinListTakesOnlySkinsWhosePanelOneIsAJpg) {
  const QImage picture = testsupport::SolidPicture(8, 8, Qt::gray);
  folder.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 5, 1), ".jpg", picture);
  folder.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 12, 1), ".jpg", picture);
  folder.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 7, 1), ".tga", picture);
  folder.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 8, 2), ".jpg", picture);
  folder.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 50, 1), ".jpg", picture);
  folder.Settings().SetSkinNumber(12);
  const auto window = MakeWindow();
  EXPECT_EQ(ComboItems(*window->SkinCombo), (QStringList{"5", "12"}));
  EXPECT_EQ(window->SkinCombo->currentText(), "12");
}

// Stored grid size 40 reaches the callback as 4; the display callback gets text colour, dims and
// background, and the skin text panel reports only through OnSkinChange.
TEST_F(SettingsWinTest, EachColourPanelWritesItsColourAndCallsItsCallback) {
  folder.Settings().WriteGrid(0x808080, 90, 40);
  folder.Settings().SetDisplayDims(true);
  folder.Settings().SetDisplayTextColor(0x111111);
  folder.Settings().SetDisplayBgColor(0x222222);
  folder.WritePicture(SkinPictureBaseName(SkinPicture::Panel, 1, 1), ".jpg", testsupport::SolidPicture(8, 8, Qt::gray));
  const auto window = MakeWindow();

  answer = 0x0A0B0C;
  testsupport::LeftClick(*window->GridColorPanel);
  EXPECT_EQ(window->GridColorPanel->Color(), 0x0A0B0C);
  EXPECT_EQ(folder.ReopenSettings()->GetGridColor(), 0x0A0B0C);
  EXPECT_EQ(grid, (std::vector<Grid>{{0x0A0B0C, 90, 4}}));

  answer = 0x0D0E0F;
  testsupport::LeftClick(*window->TextColorPanel);
  EXPECT_EQ(folder.ReopenSettings()->GetDisplayTextColor(), 0x0D0E0F);
  answer = 0x102030;
  testsupport::LeftClick(*window->BgColorPanel);
  EXPECT_EQ(folder.ReopenSettings()->GetDisplayBgColor(), 0x102030);
  // Each display call carries all three current values, so the first still has the old background
  // 0x222222.
  EXPECT_EQ(display, (std::vector<Display>{{0x0D0E0F, true, 0x222222}, {0x0D0E0F, true, 0x102030}}));

  answer = 0x405060;
  testsupport::LeftClick(*window->SkinTextColorPanel);
  EXPECT_EQ(window->SkinTextColorPanel->Color(), 0x405060);
  EXPECT_EQ(folder.ReopenSettings()->GetSkinTextColor(1), 0x405060);
  EXPECT_EQ(skinChanges, 1);
}

// Cancelling still opens each dialog once but writes nothing, so no INI file appears.
TEST_F(SettingsWinTest, ACancelledColourDialogChangesNothing) {
  const auto window = MakeWindow();
  answer.reset();
  for (platform::ColorPanel* panel :
       {window->GridColorPanel, window->TextColorPanel, window->BgColorPanel, window->SkinTextColorPanel}) {
    const int before = panel->Color();
    testsupport::LeftClick(*panel);
    EXPECT_EQ(panel->Color(), before) << panel->objectName().toStdString();
  }
  EXPECT_EQ(offered.size(), 4u);
  EXPECT_TRUE(grid.empty());
  EXPECT_TRUE(display.empty());
  EXPECT_EQ(skinChanges, 0);
  const std::string ini = folder.Folder() + "ORVEXIV.INI";
  EXPECT_FALSE(std::filesystem::exists(ini)) << "nothing written";
}

// The background dialog opens on 0 after the text dialog returned 0x010203, so the two remember
// their last answers separately.
TEST_F(SettingsWinTest, OnlyTheSkinTextDialogOpensOnThePanelsColour) {
  folder.Settings().SetSkinTextColor(0x335577, 1);
  folder.Settings().SetDisplayTextColor(0x999999);
  const auto window = MakeWindow();
  answer = 0x010203;
  testsupport::LeftClick(*window->TextColorPanel);
  testsupport::LeftClick(*window->TextColorPanel);
  testsupport::LeftClick(*window->BgColorPanel);
  testsupport::LeftClick(*window->SkinTextColorPanel);
  // Black the first time, then the last answer; the skin text dialog starts
  // from its panel.
  EXPECT_EQ(offered, (std::vector<int>{0, 0x010203, 0, 0x335577}));
}

// Setting intensity writes the grid with the size the slider shows, so the stored 3 becomes 10 on
// disk; the callback gets 10 as 1 and 35 as 3, whole tens rounded down.
TEST_F(SettingsWinTest, TheTrackBarsWriteTheGridAndHandOverTheSizeInWholeUnits) {
  const auto window = MakeWindow();
  window->TBGridIntensity->setValue(200);
  EXPECT_EQ(folder.ReopenSettings()->GetGridTransparence(), 200);
  EXPECT_EQ(folder.ReopenSettings()->GetGridSize(), 10);  // the size shown, no longer 3
  window->TBGridSize->setValue(35);
  EXPECT_EQ(folder.ReopenSettings()->GetGridSize(), 35);
  const int colour = folder.Settings().GetGridColor();
  EXPECT_EQ(grid, (std::vector<Grid>{{colour, 200, 1}, {colour, 200, 3}}));
}

// Button2 restores 0x808080 (8421504), transparence 32, size 30, text 0xC0C0C0 (12632256), no dims
// and background 0, and each callback fires once.
TEST_F(SettingsWinTest, TheDefaultButtonResetsGridAndDisplayOnceEach) {
  folder.Settings().WriteGrid(0x123456, 99, 55);
  folder.Settings().SetDisplayDims(true);
  folder.Settings().SetDisplayTextColor(0x111111);
  folder.Settings().SetDisplayBgColor(0x222222);
  const auto window = MakeWindow();
  window->Button2->click();

  const auto ini = folder.ReopenSettings();
  EXPECT_EQ(ini->GetGridColor(), 8421504);
  EXPECT_EQ(ini->GetGridTransparence(), 32);
  EXPECT_EQ(ini->GetGridSize(), 30);
  EXPECT_EQ(ini->GetDisplayTextColor(), 12632256);
  EXPECT_FALSE(ini->GetDisplayDims());
  EXPECT_EQ(ini->GetDisplayBgColor(), 0);
  EXPECT_EQ(grid, (std::vector<Grid>{{0x808080, 32, 3}}));
  EXPECT_EQ(display, (std::vector<Display>{{0xC0C0C0, false, 0}}));
  EXPECT_EQ(window->TBGridIntensity->value(), 32);
  EXPECT_EQ(window->TBGridSize->value(), 30);
  EXPECT_FALSE(window->CBDisplayDims->isChecked());
  EXPECT_EQ(window->BgColorPanel->Color(), 0);
}

// Each click writes the new dims state and reports it with the unchanged colours.
TEST_F(SettingsWinTest, TheDimensionsBoxWritesAndCallsAtOnce) {
  folder.Settings().SetDisplayTextColor(0x111111);
  folder.Settings().SetDisplayBgColor(0x222222);
  const auto window = MakeWindow();
  window->CBDisplayDims->click();
  EXPECT_TRUE(folder.ReopenSettings()->GetDisplayDims());
  window->CBDisplayDims->click();
  EXPECT_FALSE(folder.ReopenSettings()->GetDisplayDims());
  EXPECT_EQ(display, (std::vector<Display>{{0x111111, true, 0x222222}, {0x111111, false, 0x222222}}));
}

// Typing into the editable skin box writes on each edit, while clear() from code writes and
// reports nothing, as the counts show.
TEST_F(SettingsWinTest, TheSkinBoxWritesTheTypedOrChosenSkin) {
  SkinProgramFolder staged(kStagedProgramFolder);
  staged.Settings().SetSkinTextColor(0x00AA00, 2);
  const auto window = MakeWindow(staged);
  QLineEdit& edit = *window->SkinCombo->lineEdit();

  edit.clear();
  Type(edit, "x");
  EXPECT_EQ(staged.ReopenSettings()->GetSkinNumber(), 1);  // no number
  EXPECT_EQ(skinChanges, 1);

  edit.clear();
  Type(edit, "2");
  EXPECT_EQ(staged.ReopenSettings()->GetSkinNumber(), 2);
  // Choosing skin 2 also loads its stored text colour into the panel.
  EXPECT_EQ(window->SkinTextColorPanel->Color(), 0x00AA00);
  EXPECT_EQ(skinChanges, 2);

  window->SkinCombo->setCurrentIndex(1);  // the program's own choice changes nothing
  EXPECT_EQ(skinChanges, 2);
  // A key press counts as the user's choice, so moving up to "1" writes skin 1 and calls
  // OnSkinChange.
  PressKey(*window->SkinCombo, Qt::Key_Up);
  EXPECT_EQ(window->SkinCombo->currentText(), "1");
  EXPECT_EQ(staged.ReopenSettings()->GetSkinNumber(), 1);
  EXPECT_EQ(skinChanges, 3);
}

// The order 3, 1, 2, 0 makes each click a change from the previous button, and every language
// change is reported through the skin callback.
TEST_F(SettingsWinTest, EachLanguageButtonWritesItsNumberAndCallsTheSkinCallback) {
  const auto window = MakeWindow();
  QRadioButton* const buttons[] = {window->RBLang1, window->RBLang2, window->RBLang3, window->RBLang4};
  const char* captions[] = {"englisch", "deutsch", "französisch", "spanisch"};
  for (const int language : {3, 1, 2, 0}) {
    buttons[language]->click();
    EXPECT_EQ(folder.ReopenSettings()->GetLanguageNumber(), language);
    EXPECT_EQ(buttons[language]->text(), QString::fromUtf8(captions[language]));
  }
  EXPECT_EQ(skinChanges, 4);
}

// Unset callbacks are skipped, but the INI is still written.
TEST_F(SettingsWinTest, WithoutCallbacksTheHandlersStillWrite) {
  TSettingsWin window(nullptr, &folder.Settings());
  window.Button2->click();
  window.RBLang2->click();
  EXPECT_EQ(folder.ReopenSettings()->GetGridTransparence(), 32);
  EXPECT_EQ(folder.ReopenSettings()->GetLanguageNumber(), 1);
}

// Button1 closes the window by hiding it.
TEST_F(SettingsWinTest, CloseHidesTheWindow) {
  const auto window = MakeWindow();
  window->show();
  window->Button1->click();
  EXPECT_TRUE(window->isHidden());
}

TEST_F(SettingsWinTest, AsAChildItIsPlacedInItsParentsCoordinatesAndShownOnTop) {
  QWidget mainWindow;
  mainWindow.setGeometry(100, 80, 900, 700);
  QWidget displayPanel(&mainWindow);
  displayPanel.setGeometry(30, 160, 834, 463);
  QWidget displayForm(&displayPanel);
  displayForm.setGeometry(4, 6, 800, 400);

  const auto window = MakeWindow();
  window->setParent(&mainWindow);
  window->PlaceInCorner();
  // PlaceInCorner puts the 500 by 400 window in the parent's lower right corner: 900 - 500 = 400
  // and 700 - 400 = 300.
  EXPECT_EQ(window->pos(), QPoint(400, 300));
  window->CoverArea(displayForm);
  // CoverArea moves the window onto the form's origin mapped into the parent: 30 + 4 = 34 and 160
  // + 6 = 166.
  EXPECT_EQ(window->pos(), QPoint(34, 166));
  EXPECT_FALSE(window->isWindow());

  // Shown, it lies over the children that came after it.
  QWidget laterSibling(&mainWindow);
  window->show();
  // Being last among the parent's children puts it above laterSibling, though that was created
  // after it.
  EXPECT_EQ(mainWindow.children().last(), window.get());
}

}  // namespace
