/*
 * A label that scales its picture and acts as a button. Press and release are paired into a click,
 * and both mouse clicks and Click pass one check: enabled, visible and a handler set.
 */
#include "platform/ui/image_button.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

namespace platform {

ImageButton::ImageButton(QWidget* parent) : QLabel(parent) {
  setScaledContents(true);
  setCursor(Qt::PointingHandCursor);
}

void ImageButton::SetPicture(const QImage* picture) {
  if (picture == nullptr || picture->isNull()) {
    clear();
    return;
  }
  // The image is converted to a pixmap, so the label keeps no pointer to picture.
  setPixmap(QPixmap::fromImage(*picture));
}

void ImageButton::Click() {
  if (!isEnabled() || !isVisible() || !onClick_) return;
  onClick_(*this);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  // Accepted, so the press does not reach the parent widget.
  event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  // A release outside the label ends the press without a click.
  if (click) Click();
}

}  // namespace platform
