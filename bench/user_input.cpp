/*
 * Builds Qt mouse and wheel events and delivers each with sendEvent, so the handlers run before
 * the call returns. Mouse events go straight to the widget. Wheel events go to the top-level
 * native window, so Qt routes them to the widget under the point as it would for real input.
 */
#include "bench/user_input.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace benchsupport {

namespace {

// `held` is the button state after the event: the pressed button on a press and none on a release.
void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, const QPoint& at) {
  QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

}  // namespace

void PressAt(QWidget& widget, Qt::MouseButton button, const QPoint& at) {
  SendMouse(widget, QEvent::MouseButtonPress, button, button, at);
}

void ReleaseAt(QWidget& widget, Qt::MouseButton button, const QPoint& at) {
  SendMouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}

void MoveHeld(QWidget& widget, const QPoint& at) {
  // The move is caused by no button, but reports the left button as held, as a drag does.
  SendMouse(widget, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
}

void PressLeft(QWidget& widget) { PressAt(widget, Qt::LeftButton, widget.rect().center()); }

void ReleaseLeft(QWidget& widget) { ReleaseAt(widget, Qt::LeftButton, widget.rect().center()); }

void TurnWheel(QWidget& over, int angle) {
  // A widget whose top-level window has no native window yet gets no wheel event.
  QWindow* window = over.window()->windowHandle();
  if (window == nullptr) return;
  const QPoint centre = over.rect().center();
  // The position is mapped into the top-level window, because the event is sent to that window.
  // The angle goes in the vertical angle delta and the pixel delta stays zero.
  QWheelEvent wheel(QPointF(over.mapTo(over.window(), centre)), QPointF(over.mapToGlobal(centre)), QPoint(),
                    QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(window, &wheel);
}

}  // namespace benchsupport
