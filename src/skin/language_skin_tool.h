#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/services/language_skin_files.h"
#include "src/services/language_texts.h"

class ZImage;

// The skin pictures of the current skin and the user-interface texts in the
// current language. Every picture is prepared once (symbols blended in,
// captions drawn), so that showing a screen only copies ready bitmaps; the
// main buttons, panels and frame buttons are prepared again on a skin or
// language change (Reload, LoadFrameButtons). Symbols and up/down pictures
// keep the skin of the start.
//
// Pictures come from AppDir + "Elements/" through the image layer; one that
// does not open leaves a null entry (main buttons, panels, symbols) or
// empty lists (frame buttons, up/down buttons), and its getters give null.
// Bitmaps handed out stay owned by the tool, except MakeButtonBitmap's.
//
// Reads the INI through `Ini` when it exists (skin 1 and English without).
// Main thread only.
class LanguageSkinTool {
 public:
  static constexpr int kMainButtonCount = 9;
  static constexpr int kPanelCount = 7;
  static constexpr int kSymbolCount = 13;
  static constexpr int kFrameButtonGroupCount = 9;
  // Buttons of the frame-button groups 1 (Analyzer) to 9 (Help).
  static constexpr std::array<int, kFrameButtonGroupCount> kFrameButtonGroupSizes{6, 5, 3, 4, 2, 5, 5, 5, 5};

  LanguageSkinTool();
  ~LanguageSkinTool();
  LanguageSkinTool(const LanguageSkinTool&) = delete;
  LanguageSkinTool& operator=(const LanguageSkinTool&) = delete;

  // Re-reads skin and language and prepares the main buttons (with their
  // captions) and the panels again.
  void Reload();
  // Prepares the nine frame-button groups for the current skin and language.
  void LoadFrameButtons();

  // Button 1 to 9; null outside or when its picture did not open.
  QImage* GetMainButtonBitmap(int button, bool active) const;
  // Panel 1 to 7: 1 left, 2 title, 3 user panel and screen background,
  // 4 status, 5 action, 6 version, 7 menu frames and menu headers.
  QImage* GetPanelBitmap(int panel) const;
  // Symbol 0 to 12: 0 to 8 those of the main buttons, 11 and 12 those of
  // the up/down buttons.
  ZImage* GetSymbol(int symbol) const;
  // Group 1 to 9, button 1 to the group's size; the selected picture is the
  // darkened one.
  QImage* GetFrameButtonImage(int group, int button, bool selected) const;
  // Button 1 (left) or 2 (right) of the up/down frame.
  QImage* GetUpDownImage(int button, bool pressed) const;

  // The header of menu `item` (1 to 9) at the size of `bounds`: panel 7
  // with the main button's symbol and caption and a line below. Null for an
  // item outside 1 to 9, empty bounds or a missing panel 7. The caller owns
  // the bitmap. Panel 7 is resized once for every menu of one size.
  std::unique_ptr<QImage> MakeButtonBitmap(int item, const QRect& bounds) const;

  // The current skin's text colour (0x00BBGGRR).
  int GetSkinTextColor() const;

  int SkinNumber() const { return skin_; }
  int LanguageNumber() const { return texts_.LanguageNumber(); }

  std::string GetMainButtonText(int item) const { return texts_.GetMainButtonText(item); }
  std::string GetInfoText(int item) const { return texts_.GetInfoText(item); }
  std::string GetAnalyzerText(int item) const { return texts_.GetAnalyzerText(item); }
  std::string GetAutoText(int item) const { return texts_.GetAutoText(item); }
  std::string GetLocateText(int item) const { return texts_.GetLocateText(item); }
  std::string GetVlfText(int item) const { return texts_.GetVlfText(item); }
  std::string GetVideoText(int item) const { return texts_.GetVideoText(item); }
  std::string GetFingerText(int item) const { return texts_.GetFingerText(item); }
  std::string GetProjectText(int item) const { return texts_.GetProjectText(item); }
  std::string GetSettingText(int item) const { return texts_.GetSettingText(item); }
  std::string GetHelpText(int item) const { return texts_.GetHelpText(item); }
  std::string GetControlFrameText(int item) const { return texts_.GetControlFrameText(item); }
  std::string GetFreqControlText(int item) const { return texts_.GetFreqControlText(item); }
  // The text of button `item` of the menu of main button `group` (1 to 9).
  std::string GetMenuText(int group, int item) const { return texts_.GetMenuText(group, item); }

  // The next step of the 1-2-5 series of the frequency control's span.
  static double RoundToScaleStep(bool up, double value);
  // Multiplies every alpha byte of an RGBA image by `factor` (capped at
  // 255, truncated); nothing for another image, a factor of 1 or below 0.
  static void ScaleAlpha(ZImage* image, double factor);

 private:
  using Bitmaps = std::vector<std::unique_ptr<QImage>>;

  void ReadSettings();
  void LoadSymbols();
  void LoadMainButtons();
  void LoadMainButtonList(bool active, Bitmaps& list);
  void DrawMainButtonTexts();
  void LoadPanels();
  void LoadUpDownImages();
  // Panel 7 at `size`, opaque RGBA; null without panel 7.
  const ZImage* HeaderBackground(const QSize& size) const;
  // Writes `text` centred in both directions in the caption style.
  static void DrawCenteredText(QImage& bitmap, const std::string& text, int bgrColor);
  // Opens a picture of the current skin by the extension rule.
  bool OpenSkinPicture(ZImage& image, SkinPicture kind, int index) const;

  int skin_ = 1;
  Bitmaps mainButtonsNormal_;
  Bitmaps mainButtonsActive_;
  Bitmaps panels_;
  // The menu headers' background as last resized, and its size.
  mutable std::unique_ptr<ZImage> headerBackground_;
  mutable QSize headerBackgroundSize_;
  std::vector<std::unique_ptr<ZImage>> symbols_;
  std::array<Bitmaps, kFrameButtonGroupCount> frameButtons_;
  Bitmaps upDown_;
  LanguageTexts texts_;
};

// The one instance, created and freed by the main window.
extern LanguageSkinTool* Lang;
