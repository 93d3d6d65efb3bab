// The info line of the status panel, the battery gauge and the caption.
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/timer.h"
#include "platform/ui/bgr_color.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/shell/orvex_iv_unit.h"

namespace {

constexpr double kSupplyScale = 1.22;
constexpr double kSupplyEmpty = 180;
constexpr double kSupplyRange = 44;
constexpr double kSupplyLimit = 135;
constexpr double kMainsLevel = 1.3;
constexpr std::int32_t kGaugeGrey = 0x808080;
constexpr std::int32_t kGaugeGreen = 0x008000;
constexpr std::int32_t kGaugeOrange = 0x4080FF;
constexpr std::int32_t kGaugeRed = 0x0000FF;
constexpr int kGaugeInset = 3;
constexpr int kGaugeLeft = 20;
constexpr int kGaugeWidth = 160;
constexpr int kGaugeHeight = 12;

// Formats one double into a 64-character buffer; snprintf cuts any longer result instead of
// overrunning it.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Colours the label with the skin text colour, centres it in the status panel and restarts the
// timer, so a new message gets its full time even while an old one is shown; a negative time
// counts as 0.
void TMainWin::ShowInfo(const std::string& text, int milliseconds) {
  if (Lang == nullptr) return;
  QPalette colours = InfoLabel->palette();
  colours.setColor(QPalette::WindowText, platform::QColorFromBgr(Lang->GetSkinTextColor()));
  InfoLabel->setPalette(colours);
  InfoLabel->setText(QString::fromStdString(text));
  InfoLabel->adjustSize();
  const QWidget& panel = *StatusPanel.Panel;
  InfoLabel->move((panel.width() - InfoLabel->width()) / 2, (panel.height() - InfoLabel->height()) / 2);
  InfoLabel->show();
  InfoLabel->raise();
  InfoPanelTimer->SetEnabled(false);
  InfoPanelTimer->SetInterval(static_cast<unsigned>(std::max(0, milliseconds)));
  InfoPanelTimer->SetEnabled(true);
}

void TMainWin::ClearInfo() {
  InfoImage->hide();
  InfoLabel->hide();
}

void TMainWin::OnInfoPanelTimerClick() { ClearInfo(); }

// ProgramVersion counts thousandths: 1234 gives "V 1.234".
std::string TMainWin::VersionText() { return Format("V %.3f", ProgramVersion * 0.001); }

void TMainWin::OnAkkuTimer() {
  if (Hardware == nullptr) return;
  const int b = Hardware->SupplyLevel;
  setWindowTitle(QString::fromStdString("       " + VersionText() + "    " +
                                        Format("%.1f", Hardware->TemperatureA) + " Grad C   " +
                                        Format("%.1f", Hardware->TemperatureB) + " Grad C\r\n"));
  // The supply reading is scaled and taken as a fraction of a 44-unit range above 180: a reading
  // of 180 gives 219.6, which is 39.6 above, 0.9 of the range, shown as 90 %.
  const double v = std::max(0.0, b * kSupplyScale - kSupplyEmpty);
  DrawBatteryGauge(v * (1 / kSupplyRange));
  // A scaled supply below 135 closes the window; a reading of 110 gives 134.2 and does so.
  if (b * kSupplyScale < kSupplyLimit) close();
}

void TMainWin::LayoutBatteryGauge() {
  // Places both labels and the gauge at fixed spots and makes a fresh grey bitmap;
  // DrawBatteryGauge builds it this way too when it is still null.
  AkkuLabel1->setGeometry(kGaugeLeft, 14, kGaugeWidth, AkkuLabel1->sizeHint().height());
  AkkuLabel2->setGeometry(kGaugeLeft, 38, kGaugeWidth, AkkuLabel2->sizeHint().height());
  AkkuImage1->setGeometry(kGaugeLeft, 55, kGaugeWidth, kGaugeHeight);
  AkkuBitmap = QImage(kGaugeWidth, kGaugeHeight, QImage::Format_RGB32);
  AkkuBitmap.fill(platform::QColorFromBgr(kGaugeGrey));
  AkkuImage1->setPixmap(QPixmap::fromImage(AkkuBitmap));
}

void TMainWin::DrawBatteryGauge(double level) {
  // Levels above 1.3 read as mains or charging; between 1.0 and 1.3 the percentage is capped, so
  // 1.2 shows 100 %.
  if (level > kMainsLevel) {
    AkkuLabel2->setText("Netz-/Ladebetrieb");
  } else {
    AkkuLabel2->setText(QString::fromStdString(Format("%.0f", std::min(level * 100, 100.0)) + " %"));
  }
  if (AkkuBitmap.isNull()) LayoutBatteryGauge();
  AkkuBitmap.fill(platform::QColorFromBgr(kGaugeGrey));
  level = std::min(level, 1.0);
  const int w = AkkuBitmap.width() - 2 * kGaugeInset;
  // The bar fills from the right: the 160-pixel bitmap leaves w = 154, and level 0.9 gives x0 =
  // trunc(154 - 138.6) = 15, so pixels 18 to 156 are filled.
  const int x0 = static_cast<int>(std::trunc(w - w * level));
  std::int32_t brush = kGaugeGreen;
  // Up to 0.2 is red, up to 0.4 orange, above that green; the colours are BGR, so 0x0000FF is red.
  if (level <= 0.2) {
    brush = kGaugeRed;
  } else if (level <= 0.4) {
    brush = kGaugeOrange;
  }
  QPainter painter(&AkkuBitmap);
  painter.fillRect(QRect(QPoint(x0 + kGaugeInset, kGaugeInset),
                         QPoint(AkkuBitmap.width() - kGaugeInset - 1, AkkuBitmap.height() - kGaugeInset - 1)),
                   platform::QColorFromBgr(brush));
  // The painter is ended before the bitmap is copied into the label.
  painter.end();
  AkkuImage1->setPixmap(QPixmap::fromImage(AkkuBitmap));
}
