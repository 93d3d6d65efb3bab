/*
 * Builds the self-check result sheet as a child of the display form: a header label, a title and a
 * value label for each row, and a label showing a 200 x 200 picture. The constructor puts rows 1
 * to 42 in a left column from y 30 and rows 43 to 55 in a right column from y 240, 12 pixels
 * apart. Every label keeps its resolved colour in a "bgr" property, so LabelColor can read back
 * what SetLabel wrote. DrawFilterMask and DrawCurve paint into the same QImage, and ShowPicture
 * copies it into the label after each change. PassesMask reads that image, where any non-black
 * pixel counts as a hit, including a curve drawn earlier.
 */
#include "src/service/selfcheck_sheet.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>

#include "platform/core/main_thread.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/form_fonts.h"

namespace {

constexpr TColor kSheetColor = static_cast<TColor>(0x80000013);  // inactive caption text
constexpr TColor kMaskColor = static_cast<TColor>(0x80000006);   // window frame
constexpr TColor kHeaderColor = 0x00FFFF;
const char* const kFontFamily = "Consolas";
constexpr int kHeaderPixels = 16;
constexpr int kRowPixels = 12;
constexpr int kHeaderLeft = 10, kHeaderTop = 10;
constexpr int kLeftRows = 42;
constexpr int kLeftTitle = 10, kLeftValue = 180, kLeftTop = 30;
constexpr int kRightTitle = 350, kRightValue = 520, kRightTop = 240;
constexpr int kRowSpacing = 12;
constexpr int kImageLeft = 350, kImageTop = 20;

// ColorToRGB gives the 0x00BBGGRR value that QColorFromBgr reads, so system colours are looked up
// each time a colour is applied.
QColor Resolve(TColor color) { return platform::QColorFromBgr(ColorToRGB(color)); }

}  // namespace

// One title per row in row order: row k shows kTitles[k - 1]. Titles may repeat (rows 38 to 40)
// because labels are found by their names "a<k>", not by their titles.
const char* const SelfCheckSheet::kTitles[kRows] = {
    "Firmware Version A", "Firmware Version B", "Basis Board TuCh", "Basis Board 16BitIO", "IF Section Wob",
    "IF Section Aud", "Frontend Atten", "VLF Section", "Video Section", "Demod Selector", "Sound Pulse Set",
    "Sound Processor", "Sound MUX", "Sound OutCtrl", "Sonar Probe", "Sonar Bargraph-1", "Sonar Bargraph-2",
    "Sonar Bargraph-3", "Sonar Bargraph-4", "Sonar Display-1", "Sonar Display-2", "Cur. Amp-5000",
    "Cur. VCO-5000", "Cur. Main VCO Ch-1", "Cur. Main VCO Ch-2", "Cur. Pwr Splitter", "Cur. IF 5000 Switch",
    "Cur. XO 400 MHz", "Cur. DDS 400 at 5Mhz", "Cur. DDS 400 at 25Mhz", "Cur. DDS 400 at 100Mhz", "IF Tuner Aud",
    "IF Tuner Wob", "Sound Modul", "Demod Modul", "VLF Modul On", "VLF Modul Off", "Frontend Off",
    "Frontend Off", "Frontend Off", "Temp Mainboard", "Temp Power Modul", "IF Filter-1 2 MHz",
    "IF Filter-2 2 MHz", "IF Filter-1 250 kHz", "IF Filter-2 250 kHz", "IF Filter-1 150 kHz",
    "IF Filter-2 150 kHz", "IF Filter-1 25 kHz", "IF Filter-2 25 kHz", "VLF XO 36 MHz", "XO 400 Drift",
    "Sound RAM Bank-0", "Sound RAM Bank-1", "Sound RAM Bank-2"};

// With a display form the sheet covers its rect; with a null form it becomes a top-level widget
// and no geometry is set.
SelfCheckSheet::SelfCheckSheet(QWidget* displayForm) : QWidget(displayForm) {
  setObjectName("SelfCheckSheet");
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Resolve(kSheetColor));
  setPalette(palette);
  // Without this a child widget does not paint its Window palette colour, and the display would
  // show through.
  setAutoFillBackground(true);
  if (displayForm != nullptr) setGeometry(displayForm->rect());

  AddLabel("a0", "Selbsttest aktiv... bitte warten", kHeaderColor, kHeaderLeft, kHeaderTop, kHeaderPixels);
  // Worked rows: k = 42 stays left at y 30 + 12 * 41 = 522; k = 43 starts the right column at y
  // 240; k = 55 lands at 240 + 12 * 12 = 384.
  for (int k = 1; k <= kRows; ++k) {
    const bool left = k <= kLeftRows;
    const int top = left ? kLeftTop + kRowSpacing * (k - 1) : kRightTop + kRowSpacing * (k - kLeftRows - 1);
    // Row 7 gives the title label "a7" and the value label "a7a", the names that SetLabel and
    // LabelText look up.
    const QString name = "a" + QString::number(k);
    AddLabel(name, kTitles[k - 1], kInfo, left ? kLeftTitle : kRightTitle, top, kRowPixels);
    AddLabel(name + "a", "---", kInfo, left ? kLeftValue : kRightValue, top, kRowPixels);
  }

  image_ = new QLabel(this);
  image_->setObjectName("Image1");
  // The picture spans x 350 to 549 and y 20 to 219, so it sits above the right column, which
  // starts at y 240.
  image_->setGeometry(kImageLeft, kImageTop, kMaskSize, kMaskSize);
  picture_ = QImage(kMaskSize, kMaskSize, QImage::Format_RGB32);
  // PassesMask treats every non-black pixel as mask, so the picture has to start black.
  picture_.fill(Qt::black);
  ShowPicture();
  // Raising puts the sheet above the display form's other children.
  show();
  raise();
}

// adjustSize fits the label to its text. The label is a direct child, so the
// FindDirectChildrenOnly lookups find it.
void SelfCheckSheet::AddLabel(const QString& name, const QString& text, TColor color, int left, int top, int size) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  label->setFont(platform::PixelFont(kFontFamily, size));
  label->move(left, top);
  label->adjustSize();
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Resolve(color));
  label->setPalette(palette);
  // The palette holds only a QColor, so the resolved TColor is stored beside it for LabelColor.
  label->setProperty("bgr", static_cast<int>(ColorToRGB(color)));
  label->show();
}

// The label is resized again because a result can be longer than its "---".
void SelfCheckSheet::SetLabel(const QString& name, const QString& text, TColor color) {
  auto* label = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
  if (label == nullptr) return;
  label->setText(text);
  label->adjustSize();
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Resolve(color));
  label->setPalette(palette);
  label->setProperty("bgr", static_cast<int>(ColorToRGB(color)));
  // Running the queue here repaints the label at once, even while the check keeps the main thread
  // busy.
  platform::ProcessMessages();
}

QString SelfCheckSheet::LabelText(const QString& name) const {
  const auto* label = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
  return label != nullptr ? label->text() : QString();
}

TColor SelfCheckSheet::LabelColor(const QString& name) const {
  const auto* label = findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
  // Yields -1 when no such label exists; otherwise the value AddLabel or SetLabel stored.
  return label != nullptr ? static_cast<TColor>(label->property("bgr").toInt()) : -1;
}

// The lower polygon fills rows 170 to 199 plus a peak that rises to row 70 between x 95 and 105.
// The upper one starts at row -1, so row 0 is filled too, and fills the band down to row 100
// except an opening 50 to 150 wide at row 100 that narrows to 70 to 130 at the top.
void SelfCheckSheet::DrawFilterMask() {
  picture_.fill(Qt::black);
  QPainter painter(&picture_);
  painter.setPen(Resolve(kMaskColor));
  painter.setBrush(Resolve(kMaskColor));
  painter.drawPolygon(QPolygon({{0, 170}, {75, 170}, {95, 70}, {105, 70}, {125, 170}, {199, 170}, {199, 199}, {0, 199}}));
  painter.drawPolygon(QPolygon({{0, 100}, {50, 100}, {70, -1}, {130, -1}, {150, 100}, {199, 100}, {199, -1}, {0, -1}}));
  painter.end();
  ShowPicture();
}

// Checks at most min(200, levels.size()) columns, so an empty vector passes. Example at x 100:
// level 140 gives y 59, above the peak and inside the opening, so it passes; level 120 gives y 79,
// on the peak, so it fails.
bool SelfCheckSheet::PassesMask(const std::vector<int>& levels) const {
  for (int x = 0; x < kMaskSize && x < static_cast<int>(levels.size()); ++x) {
    const int y = kMaskSize - 1 - levels[static_cast<std::size_t>(x)];
    // A point above the picture cannot be read: it counts as a hit.
    if (y < 0) return false;
    // A negative level puts y at 200 or lower; that column is not tested. The mask bits only are
    // compared, with the alpha byte masked off.
    if (y < kMaskSize && (picture_.pixel(x, y) & 0xFFFFFF) != 0) return false;
  }
  return true;
}

// Paints over the current picture without clearing it, so a later PassesMask also sees this curve.
// Points outside the picture are clipped by the painter.
void SelfCheckSheet::DrawCurve(const std::vector<int>& levels, TColor color) {
  QPainter painter(&picture_);
  painter.setPen(Resolve(color));
  QPolygon line;
  for (int x = 0; x < kMaskSize && x < static_cast<int>(levels.size()); ++x)
    line << QPoint(x, kMaskSize - 1 - levels[static_cast<std::size_t>(x)]);
  painter.drawPolyline(line);
  painter.end();
  ShowPicture();
}

// The label holds its own pixmap, so every change to the picture must be copied in again to show.
void SelfCheckSheet::ShowPicture() { image_->setPixmap(QPixmap::fromImage(picture_)); }
