#pragma once

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

// The widget whose window the window system gives input over `widget` to:
// the innermost native window that holds it (its own, a native parent's
// such as a display's, or its top-level window).
inline QWidget& NativeHolder(QWidget& widget) {
  if (widget.isWindow() || widget.internalWinId() != 0) return widget;
  QWidget* parent = widget.nativeParentWidget();
  return parent != nullptr ? *parent : *widget.window();
}

// A left button press or release on `widget` at `at` (its coordinates),
// queued as the window system queues real input: on the native window under
// the mouse, behind any input queued before it, and delivered by a later
// pass of the event loop that takes user input (not by one that holds it
// back).
inline void QueueLeftButton(QWidget& widget, QPoint at, QEvent::Type type) {
  QWidget& holder = NativeHolder(widget);
  QWindow* window = holder.windowHandle();
  if (window == nullptr) return;
  const QPointF local(widget.mapTo(&holder, at));
  const QPointF global(widget.mapToGlobal(at));
  const Qt::MouseButtons down = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      window, local, global, down, Qt::LeftButton, type);
}

inline void QueueLeftPress(QWidget& widget) {
  QueueLeftButton(widget, widget.rect().center(), QEvent::MouseButtonPress);
}
inline void QueueLeftRelease(QWidget& widget) {
  QueueLeftButton(widget, widget.rect().center(), QEvent::MouseButtonRelease);
}

// A left click on `widget` at `at` (its coordinates), queued.
inline void QueueLeftClick(QWidget& widget, QPoint at) {
  QueueLeftButton(widget, at, QEvent::MouseButtonPress);
  QueueLeftButton(widget, at, QEvent::MouseButtonRelease);
}

// A left click in the middle of `widget`, queued.
inline void QueueLeftClick(QWidget& widget) { QueueLeftClick(widget, widget.rect().center()); }

// One wheel notch in the middle of `widget`, queued as a click is (the
// wheel always follows the default delivery, queued); `delta` positive
// turns away from the user.
inline void QueueWheel(QWidget& widget, int delta = 120) {
  QWidget& holder = NativeHolder(widget);
  QWindow* window = holder.windowHandle();
  if (window == nullptr) return;
  const QPoint at = widget.rect().center();
  QWindowSystemInterface::handleWheelEvent(window, QPointF(widget.mapTo(&holder, at)), QPointF(widget.mapToGlobal(at)),
                                           QPoint(), QPoint(0, delta));
}

// A key pressed and released, queued for the window of `widget`, where its
// focus widget takes it.
inline void QueueKey(QWidget& widget, Qt::Key key) {
  QWindow* window = widget.window()->windowHandle();
  if (window == nullptr) return;
  using Queued = QWindowSystemInterface::AsynchronousDelivery;
  QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, Qt::NoModifier);
  QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, Qt::NoModifier);
}

// A press on the close box of the widget's top-level window: the window
// manager's close request, queued as the platform plugin queues it (as
// input: a pass of the event loop that holds input back holds it too).
inline void QueueClose(QWidget& widget) {
  QWindow* window = widget.window()->windowHandle();
  if (window == nullptr) return;
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
}

// True while input or other window-system events wait to be delivered.
inline bool WindowSystemEventsQueued() { return QWindowSystemInterface::windowSystemEventsQueued() > 0; }

}  // namespace testsupport
