#pragma once

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

// A left click on `widget` at `at` (its coordinates), queued as the window
// system queues real input: on the widget's top-level window, behind any
// input queued before it, and delivered by a later pass of the event loop
// that takes user input (not by one that holds it back).
inline void QueueLeftClick(QWidget& widget, QPoint at) {
  QWidget& top = *widget.window();
  QWindow* window = top.windowHandle();
  if (window == nullptr) return;
  const QPointF local(widget.mapTo(&top, at));
  const QPointF global(widget.mapToGlobal(at));
  using Queued = QWindowSystemInterface::AsynchronousDelivery;
  QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                   QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                   QEvent::MouseButtonRelease);
}

// A left click in the middle of `widget`, queued.
inline void QueueLeftClick(QWidget& widget) { QueueLeftClick(widget, widget.rect().center()); }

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
