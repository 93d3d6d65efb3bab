/*
 * Builds a menu side bar: a scaled header picture and a column of image buttons whose clicks are
 * mapped back to a button number. A click clears every highlight, highlights the clicked button
 * and then calls the derived OnButton. Skin pictures come from the global Lang tool for the
 * frame's skin group and are skipped while Lang is null. On resize, the header fills the frame,
 * the skin is redrawn and every owned measuring screen is moved into HostPanel and stretched over
 * it.
 */
#include "src/shell/menu_frame.h"

#include <QLabel>
#include <QPixmap>

#include <string>

#include "platform/ui/image_button.h"
#include "src/skin/language_skin_tool.h"
#include "src/shell/settings.h"

namespace {

constexpr int kButtonLeft = 12;
constexpr int kButtonTop = 116;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 40;

}  // namespace

TMenuFrame::TMenuFrame(QWidget* owner, const char* name, int skinGroup, int buttonCount)
    : QFrame(owner), group_(skinGroup) {
  setObjectName(name);
  Image = new QLabel(this);
  Image->setObjectName("Image");
  Image->setScaledContents(true);
  for (int k = 1; k <= buttonCount; ++k) {
    auto* button = new platform::ImageButton(this);
    button->setObjectName(QString("ButImage%1").arg(k));
    // Button k sits at y = 116 + 40*(k-1), so button 3 is at y 196.
    button->setGeometry(kButtonLeft, kButtonTop + kButtonHeight * (k - 1), kButtonWidth, kButtonHeight);
    button->SetOnClick([this](platform::ImageButton& sender) { OnFrameButClick(sender); });
    buttons_.push_back(button);
  }
}

// The owned screens are deleted here, including any that PlaceInHost has moved under HostPanel.
TMenuFrame::~TMenuFrame() { screens_.clear(); }

platform::ImageButton* TMenuFrame::Button(int k) const {
  // An index out of range gives null, for example Button(0).
  return k >= 1 && k <= ButtonCount() ? buttons_[k - 1] : nullptr;
}

void TMenuFrame::UpdateSkin() {
  if (Lang == nullptr) return;
  if (auto header = Lang->MakeButtonBitmap(group_, Image->rect())) {
    Image->setPixmap(QPixmap::fromImage(*header));
  }
  // After a skin update, button 1 is drawn highlighted, whichever button was highlighted before.
  for (int k = 1; k <= ButtonCount(); ++k) buttons_[k - 1]->SetPicture(Lang->GetFrameButtonImage(group_, k, k == 1));
}

void TMenuFrame::ClearFrameButtonsHighlight() {
  if (Lang == nullptr) return;
  for (int k = 1; k <= ButtonCount(); ++k) buttons_[k - 1]->SetPicture(Lang->GetFrameButtonImage(group_, k, false));
}

void TMenuFrame::Highlight(int k) {
  if (Lang == nullptr || Button(k) == nullptr) return;
  Button(k)->SetPicture(Lang->GetFrameButtonImage(group_, k, true));
}

void TMenuFrame::OnFrameButClick(platform::ImageButton& sender) {
  for (int k = 1; k <= ButtonCount(); ++k) {
    // A sender that is not in buttons_ falls through the loop with no effect.
    if (buttons_[k - 1] != &sender) continue;
    ClearFrameButtonsHighlight();
    Highlight(k);
    OnButton(k);
    return;
  }
}

void TMenuFrame::PlaceInHost(QWidget& screen) const {
  if (HostPanel == nullptr) return;
  // Visibility is read before reparenting because setParent hides a widget; it is restored only
  // when the parent actually changes.
  const bool shown = screen.isVisibleTo(screen.parentWidget());
  if (screen.parentWidget() != HostPanel) {
    screen.setParent(HostPanel);
    screen.setVisible(shown);
  }
  // The screen is stretched over the host panel whether or not it was moved.
  screen.setGeometry(HostPanel->rect());
}

void TMenuFrame::OnResize(QObject*) {
  Image->setGeometry(rect());
  UpdateSkin();
  for (auto& screen : screens_) PlaceInHost(*screen);
}

void TMenuFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}
