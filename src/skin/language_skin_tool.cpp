/*
 * Holds the skin tool's prepared pictures and hands them out by number, with a range check and
 * null for anything out of range or not loaded. Skin and language come from the global Ini when it
 * exists; without it the tool uses skin 1, language 0 and text colour 0x808080. Symbols are
 * numbered from 0, while buttons, panels and groups are numbered from 1.
 */
#include "src/skin/language_skin_tool.h"

#include <algorithm>

#include "src/display/imagebase.h"
#include "src/services/app_dir.h"
#include "src/services/iniservice.h"
#include "src/services/language_scale_step.h"
#include "src/skin/language_skin_drawing.h"

LanguageSkinTool* Lang = nullptr;

namespace {

constexpr int kSkinWithoutIni = 1;
constexpr int kLanguageWithoutIni = 0;
constexpr int kSkinTextColorWithoutIni = 0x808080;  // the INI's own default

// Returns null for a negative or too-large index, as well as for an entry stored as null.
template <typename List>
auto EntryOf(const List& list, int index) -> decltype(list.front().get()) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace

// skin_ is set before any Load call, because each picture lookup reads it.
LanguageSkinTool::LanguageSkinTool() : texts_(Ini ? Ini->GetLanguageNumber() : kLanguageWithoutIni) {
  skin_ = Ini ? Ini->GetSkinNumber() : kSkinWithoutIni;
  // Symbols first: the main buttons blend them in.
  LoadSymbols();
  LoadMainButtons();
  LoadFrameButtons();
  LoadPanels();
  LoadUpDownImages();
}

LanguageSkinTool::~LanguageSkinTool() = default;

void LanguageSkinTool::ReadSettings() {
  if (!Ini) return;
  skin_ = Ini->GetSkinNumber();
  texts_.SetLanguageNumber(Ini->GetLanguageNumber());
}

// Only the main buttons, whose captions depend on the language, and the panels are rebuilt.
// Symbols, frame buttons and up/down images keep their earlier state.
void LanguageSkinTool::Reload() {
  ReadSettings();
  LoadMainButtons();
  LoadPanels();
}

QImage* LanguageSkinTool::GetMainButtonBitmap(int button, bool active) const {
  if (button < 1 || button > kMainButtonCount) return nullptr;
  return EntryOf(active ? mainButtonsActive_ : mainButtonsNormal_, button - 1);
}

QImage* LanguageSkinTool::GetPanelBitmap(int panel) const {
  if (panel < 1 || panel > kPanelCount) return nullptr;
  return EntryOf(panels_, panel - 1);
}

ZImage* LanguageSkinTool::GetSymbol(int symbol) const { return EntryOf(symbols_, symbol); }

QImage* LanguageSkinTool::GetFrameButtonImage(int group, int button, bool selected) const {
  if (group < 1 || group > kFrameButtonGroupCount) return nullptr;
  if (button < 1 || button > kFrameButtonGroupSizes[group - 1]) return nullptr;
  // There are two entries per button. For example, group 2, button 3, selected gives index 2*2+1 =
  // 5.
  return EntryOf(frameButtons_[group - 1], 2 * (button - 1) + (selected ? 1 : 0));
}

QImage* LanguageSkinTool::GetUpDownImage(int button, bool pressed) const {
  if (button != 1 && button != 2) return nullptr;
  return EntryOf(upDown_, 2 * (button - 1) + (pressed ? 1 : 0));
}

int LanguageSkinTool::GetSkinTextColor() const {
  return Ini ? Ini->GetSkinTextColor(skin_) : kSkinTextColorWithoutIni;
}

double LanguageSkinTool::RoundToScaleStep(bool up, double value) { return ::RoundToScaleStep(up, value); }

void LanguageSkinTool::ScaleAlpha(ZImage* image, double factor) {
  if (!image || !image->Valid() || image->depth != 4 || image->type != ZImageType::Bits8) return;
  // A factor of 1 would change nothing and a negative one is ignored. The product is capped at 255
  // and truncated.
  if (factor == 1.0 || factor < 0.0) return;
  for (int y = 0; y < image->height; ++y) {
    // Rows are stepped by stride, so any padding at the end of a row is skipped.
    uint8_t* pixel = image->data + static_cast<size_t>(y) * image->stride;
    for (int x = 0; x < image->width; ++x, pixel += 4) {
      pixel[3] = static_cast<uint8_t>(std::min(255.0, pixel[3] * factor));
    }
  }
}

bool LanguageSkinTool::OpenSkinPicture(ZImage& image, SkinPicture kind, int index) const {
  // With no candidate the open is tried with the empty name and fails.
  return image.Open(FindSkinPicture(AppDir, kind, skin_, index));
}

void LanguageSkinTool::DrawCenteredText(QImage& bitmap, const std::string& text, int bgrColor) {
  const QString caption = QString::fromStdString(text);
  const QSize size = SkinCaptionSize(caption);
  DrawSkinCaption(bitmap, caption, QPoint((bitmap.width() - size.width()) / 2, (bitmap.height() - size.height()) / 2),
                  bgrColor);
}
