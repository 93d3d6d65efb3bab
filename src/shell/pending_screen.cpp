/*
 * Builds a placeholder screen: a scaled skin background and a title taken from the menu text of
 * its group and item. Enter and Leave only show and hide it, resizing keeps both labels fitted to
 * the frame, and mouse presses and wheel notches are counted only while it is shown.
 */
#include "src/shell/pending_screen.h"

#include <QLabel>
#include <QPixmap>

#include "platform/core/timer.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/form_fonts.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/skin/language_skin_tool.h"
#include "src/shell/settings.h"

namespace {

constexpr int kScreenBackgroundPanel = 3;
constexpr int kTitleLeft = 24;
constexpr int kTitleTop = 12;
constexpr int kTitleHeight = 30;

}  // namespace

TPendingScreen::TPendingScreen(QWidget* owner, const char* name, int group, int item)
    : QFrame(owner), group_(group), item_(item) {
  setObjectName(name);
  background_ = new QLabel(this);
  background_->setScaledContents(true);
  title_ = new QLabel(this);
  title_->setFont(platform::PixelFont("Verdana", 20, true));
  hide();
}

void TPendingScreen::Enter() {
  show();
  raise();
  // Entering also starts ResizeTimer when one is set.
  if (ResizeTimer != nullptr) ResizeTimer->SetEnabled(true);
}

void TPendingScreen::Leave() { hide(); }

void TPendingScreen::UpdateSkin() {
  if (Lang == nullptr) return;
  // When the skin has no picture for panel 3 the earlier background stays.
  if (const QImage* picture = Lang->GetPanelBitmap(kScreenBackgroundPanel)) {
    background_->setPixmap(QPixmap::fromImage(*picture));
  }
  QPalette colours = title_->palette();
  colours.setColor(QPalette::WindowText, platform::QColorFromBgr(Lang->GetSkinTextColor()));
  title_->setPalette(colours);
  title_->setText(QString::fromStdString(Lang->GetMenuText(group_, item_)));
}

void TPendingScreen::OnResize() {
  background_->setGeometry(rect());
  // The title is inset 24 pixels on each side, and its width never drops below 0 on a narrow
  // frame.
  title_->setGeometry(kTitleLeft, kTitleTop, std::max(0, width() - 2 * kTitleLeft), kTitleHeight);
}

void TPendingScreen::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TPendingScreen::OnRenderWinMouseDown(int, int, int x, int y) {
  // Presses on a hidden screen are ignored and leave the counters and last position unchanged.
  if (isHidden()) return;
  ++MousePresses;
  LastPress = QPoint(x, y);
}

void TPendingScreen::OnRenderWinMouseUp(int, int, int, int) {}

void TPendingScreen::OnRenderWinMouseMove(int, int, int) {}

void TPendingScreen::OnWheel(int delta) {
  if (!isHidden() && delta != 0) ++WheelNotches;
}
