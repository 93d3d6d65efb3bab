/*
 * Shows a BGR colour as the Window role of a sunken frame's palette, and pairs a left press with a
 * left release into OnClick.
 */
#include "platform/ui/color_panel.h"

#include <QMouseEvent>
#include <QPalette>

#include "platform/ui/bgr_color.h"

namespace platform {

ColorPanel::ColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAutoFillBackground(true);
  // Sets the palette too, so the shown colour matches color_ from the start.
  SetColor(0);
}

void ColorPanel::SetColor(std::int32_t bgr) {
  color_ = bgr;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColorFromBgr(bgr));
  setPalette(colours);
}

void ColorPanel::mousePressEvent(QMouseEvent* event) {
  // Only a left press is remembered; any other button clears it.
  pressed_ = event->button() == Qt::LeftButton;
  QFrame::mousePressEvent(event);
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs the left press and a left release inside the panel; the base handler runs before
  // OnClick.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QFrame::mouseReleaseEvent(event);
  if (click && OnClick) OnClick();
}

}  // namespace platform
