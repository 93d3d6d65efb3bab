/*
 * Drives the owner-drawn panel button. A press or release sets held_, swaps between the pressed
 * and normal colours, then calls the optional OnMouseDown or OnMouseUp hook. CancelPress undoes an
 * outstanding press without the hook, and both colour setters repaint with the current pair.
 */
#include "platform/ui/panel_button.h"

#include "platform/ui/bgr_color.h"

namespace platform {

PanelButton::PanelButton(QWidget* parent, const QString& caption, std::int32_t textColor)
    : QLabel(caption, parent), textColor_(textColor) {
  setAlignment(Qt::AlignCenter);
  // Paints the normal colour at once, so the panel shows it before any press.
  SetPressed(false);
}

// Overwrites any background set through SetColor.
void PanelButton::SetPressed(bool pressed) { SetColor(pressed ? kPressedColor : kNormalColor); }

void PanelButton::SetColor(std::int32_t bgr) {
  color_ = bgr;
  SetBgrColors(*this, color_, textColor_);
}

void PanelButton::SetTextColor(std::int32_t bgr) {
  textColor_ = bgr;
  SetBgrColors(*this, color_, textColor_);
}

void PanelButton::CancelPress() {
  // Does nothing unless a press is outstanding, so a late cancel cannot reset a colour set by
  // SetColor.
  if (!held_) return;
  held_ = false;
  SetPressed(false);
}

void PanelButton::mousePressEvent(QMouseEvent*) {
  held_ = true;
  SetPressed(true);
  // The hook runs after the colour change, so it sees the button already drawn as pressed.
  if (OnMouseDown) OnMouseDown();
}

void PanelButton::mouseReleaseEvent(QMouseEvent*) {
  held_ = false;
  SetPressed(false);
  if (OnMouseUp) OnMouseUp();
}

}  // namespace platform
