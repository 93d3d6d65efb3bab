// The band bar: the named bands of a RangeDefList between two frequencies,
// painted as coloured strips with their names, as a sprite over the plot or
// into a screen's picture.
#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/renderobjects_markers.h"
#include "src/services/log.h"
#include "src/services/settings_rangedefs.h"

namespace {

// Pixel height of the sprite's bar; a label's bar takes the label's height instead.
constexpr int kSpriteBarHeight = 24;
// The two strip colours; bands alternate between them.
constexpr TColor kBandColors[2] = {0x002680, 0x004080};

// Paints the bands into `image` (already filled with the background): other
// bands in the upper half, inside bands in the lower half, alternating
// colours, each name centred on its strip when it fits.
void PaintBands(QImage& image, const RangeDefList& bands, double startMHz, double stopMHz, int fontPoints) {
  // A zero or reversed frequency window paints nothing and leaves the background.
  const double span = stopMHz - startMHz;
  if (span <= 0) return;
  const int width = image.width(), half = image.height() / 2;
  QPainter painter(&image);
  QFont font("Arial");
  font.setPointSize(std::max(1, fontPoints));
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QFontMetrics metrics(font);
  int toggle = 0;
  for (int i = 0; i < bands.Count(); ++i) {
    const RangeDefItem* band = bands.GetItem(i);
    if (!band) continue;
    // A band outside the window still flips the toggle, so each band's colour depends on its place
    // in the list and does not change as the window moves.
    if (band->Stop < startMHz || band->Start > stopMHz) {
      toggle ^= 1;
      continue;
    }
    const int rowTop = band->Inside ? half : 0;
    const int rowBottom = band->Inside ? image.height() : half;
    const QString name = QString::fromStdString(band->Name);
    const int textWidth = metrics.horizontalAdvance(name);
    const bool startsBefore = band->Start < startMHz, endsAfter = band->Stop > stopMHz;
    // Bands are clipped to the window. E.g. width 800, window 100 to 200 MHz, band 125 to 150
    // gives x1 = 800 * 25 / 100 = 200 and x2 = 400. A 60-pixel name fits the 200 pixels and starts
    // at 200 + 100 - 30 = 270.
    const int x1 = startsBefore ? 0 : static_cast<int>(width * (band->Start - startMHz) / span);
    const int x2 = endsAfter ? width : static_cast<int>(width * (band->Stop - startMHz) / span);
    // A band wider than the whole window is always labelled, with its name ending 8 pixels left of
    // the centre.
    const bool covers = startsBefore && endsAfter;
    const bool labelled = covers || x2 - x1 > textWidth;
    const int textX = covers ? width / 2 - textWidth - 8 : static_cast<int>(x1 + ((x2 - x1) / 2.0 - textWidth / 2.0));
    painter.fillRect(QRect(x1, rowTop, x2 - x1, rowBottom - rowTop), ToQColor(kBandColors[toggle]));
    // The text's top sits at the strip's top: drawText takes the baseline, hence the ascent.
    if (labelled) painter.drawText(QPoint(textX, rowTop + metrics.ascent()), name);
    toggle ^= 1;
  }
}

}  // namespace

// Sprite form: reserves the top margin, makes the sprite once on the device, and paints a bar as
// wide as the display rectangle (at least 1 pixel). The picture is encoded as BMP in memory and
// loaded as the sprite's texture; out, if given, receives the picture.
void StdDisplay::CreateRangeBar(const RangeDefList* bands, QImage* out, double startMHz, double stopMHz) {
  GuardFatal("StdDisplay::CreateRangeBar", [&] {
    MarginTop = 60;
    if (!RangeBarSprite) RangeBarSprite = NewSprite(Device);
    const int width = std::max(1, DisplayRect.right - DisplayRect.left);
    QImage bar(width, kSpriteBarHeight, QImage::Format_RGB32);
    bar.fill(ToQColor(BackgroundColor));
    RangeBarSprite->SetColor(0xFFFFFF, 160);
    if (bands) PaintBands(bar, *bands, startMHz, stopMHz, 8);
    QByteArray file;
    QBuffer stream(&file);
    stream.open(QIODevice::WriteOnly);
    bar.save(&stream, "BMP");
    if (out) *out = bar;
    RangeBarSprite->LoadTextureFromStream(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size())),
        false, bar.width(), bar.height());
  });
}

// Label form: does nothing for a missing, hidden or empty label, and leaves the sprite alone. The
// font is a third of the label's height, e.g. a 30-pixel label gives 10 points.
void StdDisplay::CreateRangeBar(const RangeDefList* bands, QLabel* image, double startMHz, double stopMHz) {
  GuardFatal("StdDisplay::CreateRangeBar", [&] {
    if (!image || !image->isVisible()) return;
    MarginTop = 60;
    const QSize size = image->contentsRect().size();
    if (size.isEmpty()) return;
    QImage bar(size, QImage::Format_RGB32);
    bar.fill(ToQColor(BackgroundColor));
    if (bands) PaintBands(bar, *bands, startMHz, stopMHz, size.height() / 3);
    image->setPixmap(QPixmap::fromImage(bar));
  });
}

// Returns false until a sprite bar has been made. RenderCommon calls it on every pass, and it
// places the bar 32 pixels below the display rectangle's top.
bool StdDisplay::RenderRangeBar() {
  return GuardFatal("StdDisplay::RenderRangeBar", [&] {
    if (!RangeBarSprite) return false;
    RangeBarSprite->Position = {static_cast<float>(DisplayRect.left), static_cast<float>(DisplayRect.top + 32), 0.0f};
    RangeBarSprite->Draw();
    return true;
  });
}
