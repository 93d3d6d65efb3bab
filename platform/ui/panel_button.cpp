#include "platform/ui/panel_button.h"

#include "platform/ui/bgr_color.h"

namespace platform {

PanelButton::PanelButton(QWidget* parent, const QString& caption, std::int32_t textColor)
    : QLabel(caption, parent), textColor_(textColor) {
  setAlignment(Qt::AlignCenter);
  SetPressed(false);
}

void PanelButton::SetPressed(bool pressed) { SetBgrColors(*this, pressed ? kPressedColor : kNormalColor, textColor_); }

void PanelButton::mousePressEvent(QMouseEvent*) {
  SetPressed(true);
  if (OnMouseDown) OnMouseDown();
}

void PanelButton::mouseReleaseEvent(QMouseEvent*) {
  SetPressed(false);
  if (OnMouseUp) OnMouseUp();
}

}  // namespace platform
