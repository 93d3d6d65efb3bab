/*
 * Loads the current skin's pictures through FindSkinPicture and bakes the current language's
 * captions into them at load time, so the getters only hand out pointers to stored images, or null
 * when a picture is missing. Symbols must load before the main buttons and the menu header, which
 * blend them in. The skin number and language come from Ini, falling back to skin 1 and language 0
 * when Ini is null. Reload refreshes only the main buttons and panels; symbols keep the old skin,
 * and frame buttons change only when LoadFrameButtons is called again.
 */
#include <QPainter>

#include <algorithm>

#include "platform/image/decoders.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/fonts.h"
#include "src/shell/app_dir.h"
#include "src/shell/iniservice.h"
#include "src/shell/language_skin_files.h"
#include "src/shell/log.h"
#include "src/shell/orvex_iv_unit_interim.h"

// Null until the main window creates the skin tool.
SkinTool* Lang = nullptr;

namespace {

// Buttons per frame group 1 to 9; each button stores two pictures, so group 1 holds 12.
constexpr std::array<int, 9> kFrameGroupSizes = {6, 5, 3, 4, 2, 5, 5, 5, 5};
constexpr int kCaptionHeight = 16;
// Selected frame buttons keep 80 % of each colour channel.
constexpr double kSelectedBrightness = 0.8;

// Returns a null image for an empty path, a failed read or a failed decode, which callers treat as
// a missing picture. The QImage wraps the raster's pixels without copying them, so the conversion
// to another format, which makes a new image, must happen before the raster is freed at return.
QImage LoadPicture(const std::string& file) {
  if (file.empty()) return {};
  platform::image::Bytes bytes;
  std::string error;
  if (!platform::image::ReadFileBytes(file, bytes, error)) return {};
  auto raster = platform::image::DecodeAs8Bit(bytes, true, error);
  if (!raster || !raster->Valid()) return {};
  QImage view(raster->pixels.data(), raster->width, raster->height, static_cast<qsizetype>(raster->Stride()),
              QImage::Format_RGBA8888);
  return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Scales red, green and blue by 0.8 with truncation and keeps alpha, e.g. 200 becomes 160;
// straight (not premultiplied) ARGB keeps the scaled colour independent of alpha.
QImage Darkened(const QImage& picture) {
  QImage dark = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < dark.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(dark.scanLine(y));
    for (int x = 0; x < dark.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(static_cast<int>(qRed(p) * kSelectedBrightness), static_cast<int>(qGreen(p) * kSelectedBrightness),
                     static_cast<int>(qBlue(p) * kSelectedBrightness), qAlpha(p));
    }
  }
  return dark;
}

// Paints the symbol over the picture at left/top with its transparency; a missing symbol leaves
// the picture unchanged.
void Blend(QImage& picture, const QImage& symbol, int left, int top) {
  if (symbol.isNull()) return;
  QPainter painter(&picture);
  painter.drawImage(left, top, symbol);
}

const QImage* OrNull(const QImage& picture) { return picture.isNull() ? nullptr : &picture; }

}  // namespace

// Load order matters: symbols first, then main buttons and frame buttons, which draw on them or on
// the captions.
InterimSkinTool::InterimSkinTool()
    : texts_(Ini != nullptr ? Ini->GetLanguageNumber() : 0), skin_(Ini != nullptr ? Ini->GetSkinNumber() : 1) {
  LoadSymbols();
  LoadMainButtons();
  LoadFrameButtons();
  LoadPanels();
}

void InterimSkinTool::Reload() {
  skin_ = Ini != nullptr ? Ini->GetSkinNumber() : 1;
  texts_.SetLanguageNumber(Ini != nullptr ? Ini->GetLanguageNumber() : 0);
  LoadMainButtons();
  LoadPanels();
}

QImage InterimSkinTool::Open(int kind, int index) const {
  return LoadPicture(FindSkinPicture(AppDir, static_cast<SkinPicture>(kind), skin_, index));
}

void InterimSkinTool::LoadSymbols() {
  for (int k = 0; k < static_cast<int>(symbols_.size()); ++k)
    symbols_[k] = Open(static_cast<int>(SkinPicture::Symbol), k);
}

// Symbol k-1 goes at (16, 8); the caption's top is 20 pixels above the bottom on the normal
// picture and 24 on the active one.
void InterimSkinTool::LoadMainButtons() {
  for (int k = 1; k <= 9; ++k) {
    QImage normal = Open(static_cast<int>(SkinPicture::MainButtonNormal), k);
    QImage active = Open(static_cast<int>(SkinPicture::MainButtonActive), k);
    Blend(normal, symbols_[k - 1], 16, 8);
    Blend(active, symbols_[k - 1], 16, 8);
    if (!normal.isNull()) DrawCaption(normal, GetMainButtonText(k), normal.height() - 20);
    if (!active.isNull()) DrawCaption(active, GetMainButtonText(k), active.height() - 24);
    mainNormal_[k - 1] = normal;
    mainActive_[k - 1] = active;
  }
}

void InterimSkinTool::LoadPanels() {
  for (int k = 1; k <= static_cast<int>(panels_.size()); ++k)
    panels_[k - 1] = Open(static_cast<int>(SkinPicture::Panel), k);
}

// A single frame-button picture is the base for every frame button. The first candidate path and
// the chosen path are logged; if loading fails, all groups stay empty and GetFrameButtonImage
// returns null.
void InterimSkinTool::LoadFrameButtons() {
  for (auto& group : frameButtons_) group.clear();
  const auto candidates = SkinPictureCandidates(AppDir, SkinPicture::FrameButton, skin_, 1);
  WriteLogPair("Versuch Open", candidates[0], true);
  const std::string chosen = FindSkinPicture(AppDir, SkinPicture::FrameButton, skin_, 1);
  const QImage picture = LoadPicture(chosen);
  if (picture.isNull()) {
    WriteLogPair("Fehler Open", chosen, true);
    return;
  }
  WriteLogPair("Open", chosen, true);
  const QImage dark = Darkened(picture);
  for (int g = 1; g <= 9; ++g) {
    for (int k = 1; k <= kFrameGroupSizes[g - 1]; ++k) {
      // Each entry gets its own copy to paint its caption onto, leaving the base and dark pictures
      // clean for the next button.
      QImage normal = picture.copy();
      DrawCentered(normal, GetMenuText(g, k));
      QImage selected = dark.copy();
      DrawCentered(selected, GetMenuText(g, k));
      // Normal goes at index 2(k-1) and selected at 2(k-1)+1, the layout GetFrameButtonImage
      // reads.
      frameButtons_[g - 1].push_back(normal);
      frameButtons_[g - 1].push_back(selected);
    }
  }
}

// Centres the text horizontally; `top` is the top of the text line, so the ascent is added to
// reach the baseline.
void InterimSkinTool::DrawCaption(QImage& picture, const std::string& text, int top) const {
  QPainter painter(&picture);
  painter.setFont(platform::PixelFont("Verdana", kCaptionHeight));
  painter.setPen(platform::QColorFromBgr(GetSkinTextColor()));
  const QString caption = QString::fromStdString(text);
  const int width = painter.fontMetrics().horizontalAdvance(caption);
  painter.drawText((picture.width() - width) / 2, top + painter.fontMetrics().ascent(), caption);
}

void InterimSkinTool::DrawCentered(QImage& picture, const std::string& text) const {
  QPainter painter(&picture);
  painter.setFont(platform::PixelFont("Verdana", kCaptionHeight));
  painter.setPen(platform::QColorFromBgr(GetSkinTextColor()));
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromStdString(text));
}

const QImage* InterimSkinTool::GetMainButtonBitmap(int button, bool active) const {
  if (button < 1 || button > 9) return nullptr;
  return OrNull(active ? mainActive_[button - 1] : mainNormal_[button - 1]);
}

const QImage* InterimSkinTool::GetPanelBitmap(int panel) const {
  if (panel < 1 || panel > static_cast<int>(panels_.size())) return nullptr;
  return OrNull(panels_[panel - 1]);
}

// Example: group 5, button 3, selected gives index 5, but group 5 holds only 4 pictures, so the
// result is null.
const QImage* InterimSkinTool::GetFrameButtonImage(int group, int button, bool selected) const {
  if (group < 1 || group > 9 || button < 1) return nullptr;
  const auto& pictures = frameButtons_[group - 1];
  const std::size_t index = static_cast<std::size_t>(2 * (button - 1) + (selected ? 1 : 0));
  return index < pictures.size() ? OrNull(pictures[index]) : nullptr;
}

// Panel 7 is stretched to the rect without keeping its aspect ratio, the item's symbol goes at
// (16, 16), the caption starts at x 74 and a rule runs at y 78 from 5 to width - 5.
std::unique_ptr<QImage> InterimSkinTool::MakeButtonBitmap(int item, const QRect& rect) const {
  if (item < 1 || item > 9 || rect.isEmpty() || panels_[6].isNull()) return nullptr;
  auto header = std::make_unique<QImage>(
      panels_[6].scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  Blend(*header, symbols_[item - 1], 16, 16);
  QPainter painter(header.get());
  const QColor textColor = platform::QColorFromBgr(GetSkinTextColor());
  painter.setFont(platform::PixelFont("Verdana", kCaptionHeight));
  painter.setPen(textColor);
  const int textHeight = painter.fontMetrics().height();
  // The baseline is 40 - height/2 + ascent, which puts the middle of the text line at y 40, level
  // with the middle of a 48-pixel symbol at 16.
  painter.drawText(74, 16 + 24 - textHeight / 2 + painter.fontMetrics().ascent(),
                   QString::fromStdString(GetMainButtonText(item)));
  painter.drawLine(5, 78, header->width() - 5, 78);
  return header;
}

// Gray 0x808080 when there is no Ini.
int InterimSkinTool::GetSkinTextColor() const { return Ini != nullptr ? Ini->GetSkinTextColor(skin_) : 0x808080; }
