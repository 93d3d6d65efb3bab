// The setup window's components and where they sit.
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "installer/testunit.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/system_colors.h"

namespace quillo {
namespace {

constexpr int kWidth = 705;
constexpr int kHeight = 297;

constexpr platform::TColor kHighlight = static_cast<platform::TColor>(0x8000000D);
constexpr platform::TColor kGreen = 0x008000;

// Fonts in points as the form gives them, as pixel heights of the em.
constexpr int kTitlePixels = 32;   // 24 points
constexpr int kResultPixels = 21;  // 16 points

constexpr QRect kTitleBounds(0, 8, kWidth, 44);
// Centred horizontally: (705 - 409) / 2 = 148 puts the log at x 148. The OK button below gets (705
// - 75) / 2 = 315.
constexpr QRect kLogBounds((kWidth - 409) / 2, 60, 409, 121);
constexpr QRect kResultBounds(0, 192, kWidth, 30);
constexpr QRect kOkBounds((kWidth - 75) / 2, 236, 75, 25);

QLabel* CenteredLabel(QWidget& parent, const QRect& bounds, int fontPixels, platform::TColor color) {
  auto* label = new QLabel(&parent);
  label->setGeometry(bounds);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(platform::PixelFont("Consolas", fontPixels));
  TMainWin::SetFontColor(*label, color);
  return label;
}

}  // namespace

void TMainWin::SetFontColor(QLabel& label, platform::TColor color) {
  QPalette palette = label.palette();
  // The colour passes through ColorToRGB and QColorFromBgr into the WindowText role of this
  // label's own palette copy, so only this label changes.
  palette.setColor(QPalette::WindowText, platform::QColorFromBgr(platform::ColorToRGB(color)));
  label.setPalette(palette);
}

void TMainWin::BuildComponents() {
  setWindowTitle("MainWin");
  resize(kWidth, kHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the window in the usable area of the primary screen. Without a screen, the window
    // keeps its default position.
    move(screen->availableGeometry().center() - rect().center());
  }

  Label1 = CenteredLabel(*this, kTitleBounds, kTitlePixels, kHighlight);

  lb = new QListWidget(this);
  lb->setGeometry(kLogBounds);

  Label2 = CenteredLabel(*this, kResultBounds, kResultPixels, kGreen);
  // Stays hidden until ShowResult shows it with the outcome.
  Label2->hide();

  Button1 = new QPushButton("OK", this);
  Button1->setGeometry(kOkBounds);
  Button1->hide();
  // A click reaches OnOkButClick, which closes the window and so lets the message loop end.
  connect(Button1, &QPushButton::clicked, this, [this] { OnOkButClick(); });
}

}  // namespace quillo
