#pragma once

// Stand-ins for the parts of other units that the main window needs before
// those units arrive: the skin and text object and the settings window.
// Each keeps the interface names of the unit it stands for,
// so replacing it is a matter of the aliases at the end of this file.

#include <QFrame>
#include <QImage>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/shell/language_texts.h"

class IniService;
class QPushButton;

// Skin pictures of the current skin, with captions in the current language,
// and the user-interface texts.
class InterimSkinTool {
 public:
  InterimSkinTool();

  void Reload();
  void LoadFrameButtons();

  const QImage* GetMainButtonBitmap(int button, bool active) const;
  const QImage* GetPanelBitmap(int panel) const;
  const QImage* GetFrameButtonImage(int group, int button, bool selected) const;
  // A menu header for main button `item` over panel 7, sized to `rect`;
  // the caller owns it. Null for an item outside 1 to 9 or an empty rect.
  std::unique_ptr<QImage> MakeButtonBitmap(int item, const QRect& rect) const;
  int GetSkinTextColor() const;

  std::string GetMainButtonText(int item) const { return texts_.GetMainButtonText(item); }
  std::string GetInfoText(int item) const { return texts_.GetInfoText(item); }
  std::string GetMenuText(int group, int item) const { return texts_.GetMenuText(group, item); }

 private:
  void LoadSymbols();
  void LoadMainButtons();
  void LoadPanels();
  QImage Open(int kind, int index) const;
  void DrawCaption(QImage& picture, const std::string& text, int top) const;
  void DrawCentered(QImage& picture, const std::string& text) const;

  LanguageTexts texts_;
  int skin_ = 1;
  std::array<QImage, 13> symbols_;
  std::array<QImage, 9> mainNormal_;
  std::array<QImage, 9> mainActive_;
  std::array<QImage, 7> panels_;
  std::array<std::vector<QImage>, 9> frameButtons_;
};

// The settings window's frame: caption, close button and the three change
// callbacks that the main window sets.
class InterimSettingsWin : public QFrame {
 public:
  using GridChange = std::function<void(int color, int alpha, int size)>;
  using DisplayChange = std::function<void(int textColor, bool units, int backgroundColor)>;
  using SkinChange = std::function<void()>;

  // `ini` is not owned.
  InterimSettingsWin(QWidget* owner, IniService* ini);

  GridChange OnGridChange;
  DisplayChange OnDisplayChange;
  SkinChange OnSkinChange;

 private:
  QPushButton* closeButton_ = nullptr;
};

using SkinTool = InterimSkinTool;
using SettingsWindow = InterimSettingsWin;

// The one skin and text object, created and freed by the main window.
extern SkinTool* Lang;
