// How the skin tool prepares its pictures: symbols, main buttons with their
// captions, panels, frame buttons, up/down buttons and menu headers.
#include "src/display/imagebase.h"
#include "src/services/app_dir.h"
#include "src/skin/language_skin_drawing.h"
#include "src/skin/language_skin_tool.h"
#include "src/services/log.h"

namespace {

constexpr uint8_t kOpaque = 255;
constexpr QPoint kMainButtonSymbolAt{16, 8};
constexpr int kNormalCaptionAbove = 20;  // caption top above the bottom edge
constexpr int kActiveCaptionAbove = 24;
constexpr unsigned kHeaderResizeMode = 17;
constexpr QPoint kHeaderSymbolAt{16, 16};
// ScaleAlpha multiplies each symbol alpha by 1.5 and caps it at 255: 100 becomes 150, and 200
// becomes 255.
constexpr double kHeaderSymbolAlpha = 1.5;
constexpr int kHeaderCaptionLeft = 16 + 58;
constexpr int kHeaderCaptionMiddle = 16 + 24;
constexpr int kHeaderLineY = 78;
constexpr int kHeaderLineInset = 5;

// The up/down pictures in their order: symbol and where it goes on the
// frame-button picture, each first plain and then darkened.
struct UpDownFace {
  int symbol;
  QPoint at;
};
// Each face yields a plain and then a darkened entry, so upDown_ holds symbol 12 plain, 12
// darkened, 11 plain, 11 darkened. This order matches GetUpDownImage's index 2*(button-1)+pressed.
constexpr UpDownFace kUpDownFaces[] = {{12, {10, -5}}, {11, {4, -5}}};

// Blends `symbol` onto an RGBA picture at `at`. A missing symbol is left
// out: the picture is shown without it.
void BlendSymbol(ZImage& picture, ZImage* symbol, QPoint at) {
  if (symbol) picture.AlphaBlendRGBA(symbol, at.x(), at.y());
}

}  // namespace

void LanguageSkinTool::LoadSymbols() {
  // Exactly kSymbolCount entries are pushed, with null for each failure, so index k always stays
  // symbol k.
  symbols_.clear();
  for (int k = 0; k < kSymbolCount; ++k) {
    auto symbol = std::make_unique<ZImage>();
    // An RGBA picture keeps its own alpha.
    if (OpenSkinPicture(*symbol, SkinPicture::Symbol, k) && symbol->ToRGBA(kOpaque, ImageROI{})) {
      symbols_.push_back(std::move(symbol));
    } else {
      symbols_.push_back(nullptr);
    }
  }
}

void LanguageSkinTool::LoadMainButtons() {
  mainButtonsNormal_.clear();
  mainButtonsActive_.clear();
  LoadMainButtonList(false, mainButtonsNormal_);
  LoadMainButtonList(true, mainButtonsActive_);
  DrawMainButtonTexts();
}

void LanguageSkinTool::LoadMainButtonList(bool active, Bitmaps& list) {
  const SkinPicture kind = active ? SkinPicture::MainButtonActive : SkinPicture::MainButtonNormal;
  // Buttons are numbered from 1 but pushed in order, so entry k-1 is button k. A failed open
  // pushes null to keep the positions.
  for (int k = 1; k <= kMainButtonCount; ++k) {
    ZImage picture;
    if (!OpenSkinPicture(picture, kind, k)) {
      list.push_back(nullptr);
      continue;
    }
    if (ZImage* symbol = GetSymbol(k - 1)) {
      // The picture is converted to RGBA only when there is a symbol to blend; otherwise it keeps
      // its own format.
      picture.ToRGBA(kOpaque, ImageROI{});
      BlendSymbol(picture, symbol, kMainButtonSymbolAt);
    }
    list.push_back(SkinBitmapOf(picture));
  }
}

// The caption width is measured once per button, and the caption is centred. For example, a bitmap
// 120 wide with a caption 60 wide gives x 30; y is height-20 for normal and height-24 for active.
void LanguageSkinTool::DrawMainButtonTexts() {
  const int colour = GetSkinTextColor();
  for (int k = 1; k <= kMainButtonCount; ++k) {
    const QString caption = QString::fromStdString(GetMainButtonText(k));
    const int width = SkinCaptionSize(caption).width();
    for (const bool active : {false, true}) {
      QImage* bitmap = GetMainButtonBitmap(k, active);
      if (!bitmap) continue;
      const int above = active ? kActiveCaptionAbove : kNormalCaptionAbove;
      DrawSkinCaption(*bitmap, caption, QPoint((bitmap->width() - width) / 2, bitmap->height() - above), colour);
    }
  }
}

void LanguageSkinTool::LoadPanels() {
  panels_.clear();
  // The header background is built from panel 7, so it is dropped here and rebuilt on the next
  // HeaderBackground call.
  headerBackground_.reset();
  for (int k = 1; k <= kPanelCount; ++k) {
    ZImage picture;
    panels_.push_back(OpenSkinPicture(picture, SkinPicture::Panel, k) ? SkinBitmapOf(picture) : nullptr);
  }
}

void LanguageSkinTool::LoadFrameButtons() {
  for (Bitmaps& group : frameButtons_) group.clear();
  // This logs the first candidate name before the search; the name actually opened is the one
  // logged next.
  WriteLogPair("Versuch Open", SkinPictureCandidates(AppDir, SkinPicture::FrameButton, skin_, 1)[0], true);
  const std::string name = FindSkinPicture(AppDir, SkinPicture::FrameButton, skin_, 1);
  ZImage picture;
  // When the open fails, every group stays empty, so GetFrameButtonImage returns null for every
  // button.
  if (!picture.Open(name)) {
    WriteLogPair("Fehler Open", name, true);
    return;
  }
  WriteLogPair("Open", name, true);
  const std::unique_ptr<ZImage> darkened = DarkenedCopy(picture);

  const int colour = GetSkinTextColor();
  for (int group = 1; group <= kFrameButtonGroupCount; ++group) {
    for (int button = 1; button <= kFrameButtonGroupSizes[group - 1]; ++button) {
      const std::string text = texts_.GetMenuText(group, button);
      // Each button gets two entries, plain then darkened, which GetFrameButtonImage reads as not
      // selected and selected. A missing darkened copy still pushes null, keeping the pairs
      // aligned.
      for (ZImage* face : {&picture, darkened.get()}) {
        std::unique_ptr<QImage> bitmap = face ? SkinBitmapOf(*face) : nullptr;
        if (bitmap) DrawCenteredText(*bitmap, text, colour);
        frameButtons_[group - 1].push_back(std::move(bitmap));
      }
    }
  }
}

void LanguageSkinTool::LoadUpDownImages() {
  upDown_.clear();
  ZImage picture;
  // When the picture fails to open, upDown_ stays empty and every up/down image is null.
  if (!OpenSkinPicture(picture, SkinPicture::FrameButton, 1)) return;
  const std::unique_ptr<ZImage> darkened = DarkenedCopy(picture);
  const ZImage* const sources[] = {&picture, darkened.get()};
  for (const UpDownFace& face : kUpDownFaces) {
    for (const ZImage* source : sources) {
      // Each face starts from its own clone, so a symbol is never blended into another face's
      // picture.
      std::unique_ptr<ZImage> copy = source ? source->Clone() : nullptr;
      if (copy && copy->ToRGBA(kOpaque, ImageROI{})) BlendSymbol(*copy, GetSymbol(face.symbol), face.at);
      upDown_.push_back(copy ? SkinBitmapOf(*copy) : nullptr);
    }
  }
}

const ZImage* LanguageSkinTool::HeaderBackground(const QSize& size) const {
  // The cached background is reused only for the same size; any other size rebuilds it from panel
  // 7.
  if (headerBackground_ && headerBackgroundSize_ == size) return headerBackground_.get();
  const QImage* panel = GetPanelBitmap(7);
  if (!panel) return nullptr;
  auto resized = std::make_unique<ZImage>(*panel, ImageROI{});
  resized->Resize(ImageROI{0, 0, size.width(), size.height()}, ImageROI{}, kHeaderResizeMode);
  resized->ToRGBA(kOpaque, ImageROI{});
  headerBackground_ = std::move(resized);
  headerBackgroundSize_ = size;
  return headerBackground_.get();
}

std::unique_ptr<QImage> LanguageSkinTool::MakeButtonBitmap(int item, const QRect& bounds) const {
  // An item outside the main buttons or an empty rectangle yields null before any work.
  if (item < 1 || item > kMainButtonCount || bounds.isEmpty()) return nullptr;
  const ZImage* background = HeaderBackground(bounds.size());
  if (!background) return nullptr;

  ZImage header(background);
  if (const ZImage* symbol = GetSymbol(item - 1)) {
    ZImage copy(symbol);
    // The alpha is scaled on `copy`, not on the symbol held in symbols_.
    ScaleAlpha(&copy, kHeaderSymbolAlpha);
    BlendSymbol(header, &copy, kHeaderSymbolAt);
  }
  std::unique_ptr<QImage> bitmap = SkinBitmapOf(header);
  if (!bitmap) return nullptr;

  const int colour = GetSkinTextColor();
  const QString caption = QString::fromStdString(GetMainButtonText(item));
  // The caption is centred vertically on y 40 at x 74. For example, a caption 20 high gets a top
  // of 30.
  DrawSkinCaption(*bitmap, caption, QPoint(kHeaderCaptionLeft, kHeaderCaptionMiddle - SkinCaptionSize(caption).height() / 2),
                  colour);
  // The rule runs across the bitmap at y 78, 5 pixels in from each side; DrawSkinLine leaves out
  // the end point.
  DrawSkinLine(*bitmap, QPoint(kHeaderLineInset, kHeaderLineY), QPoint(bitmap->width() - kHeaderLineInset, kHeaderLineY),
               colour);
  return bitmap;
}
