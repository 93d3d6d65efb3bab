/*
 * A fixed 500 by 400 raised panel with a bold "Settings" caption and a Close button that only
 * hides it; the panel starts hidden, and callers show it and set the three change callbacks.
 */
#include <QLabel>
#include <QPushButton>

#include "platform/ui/fonts.h"
#include "src/shell/orvex_iv_unit_interim.h"

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 400;

}  // namespace

InterimSettingsWin::InterimSettingsWin(QWidget* owner, IniService*) : QFrame(owner) {
  setObjectName("SettingsWin");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  resize(kWidth, kHeight);

  auto* caption = new QLabel("Settings", this);
  caption->setFont(platform::PixelFont("Verdana", 13, true));
  caption->setGeometry(12, 8, kWidth - 24, 24);

  closeButton_ = new QPushButton("Close", this);
  // The button sits 12 pixels in from the right and bottom edges: x 400 plus width 88 ends at 488,
  // y 360 plus height 28 ends at 388.
  closeButton_->setGeometry(kWidth - 100, kHeight - 40, 88, 28);
  QObject::connect(closeButton_, &QPushButton::clicked, this, [this] { hide(); });
  hide();
}
