#include "platform/ui/live_input.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <exception>

#include "platform/ui/panel_button.h"

namespace platform {

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

bool IsModalWindow(const QObject& object) {
  if (!object.isWidgetType()) return false;
  const auto& widget = static_cast<const QWidget&>(object);
  return widget.isWindow() && widget.isModal();
}

}  // namespace

LiveInput::LiveInput(std::initializer_list<const QObject*> live)
    : live_(live), unwinding_(std::uncaught_exceptions()) {
  // The filter installed last sees every event first, before the
  // application's other filters (the wheel's among them).
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

LiveInput::~LiveInput() {
  // What reached the program while an instrument call held the main thread
  // since the last turn of the queue is judged now, as the run shows it.
  if (std::uncaught_exceptions() == unwinding_) ProcessMessages();
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool LiveInput::IsLive(const QObject* target) const {
  for (const QObject* object = target; object != nullptr; object = object->parent()) {
    if (std::find(live_.begin(), live_.end(), object) != live_.end() || IsModalWindow(*object)) return true;
  }
  return false;
}

const QObject* LiveInput::TargetOf(QObject* watched, const QEvent& event) {
  if (!watched->isWindowType()) return watched;
  // A window hands its input on to its widgets, where it is judged. Only
  // the wheel is acted on at the window itself (the application's wheel
  // filter), so its turn is judged by the widget under the mouse.
  if (event.type() != QEvent::Wheel) return nullptr;
  // The window is a top-level window or a native child window inside one
  // (a display and what lies on it); a window of no widget is none of the
  // run's.
  QWidget* holder = QWidget::find(static_cast<QWindow*>(watched)->winId());
  if (holder == nullptr) return watched;
  QWidget* under = holder->childAt(static_cast<const QWheelEvent&>(event).position().toPoint());
  return under != nullptr ? under : holder;
}

void LiveInput::ReleaseWithoutClick(QWidget& widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
    button->setDown(false);
  } else if (auto* panel = dynamic_cast<PanelButton*>(&widget)) {
    panel->CancelPress();
  }
}

bool LiveInput::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type())) return false;
  const QObject* target = TargetOf(watched, *event);
  if (target == nullptr || IsLive(target)) return false;
  if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType())
    ReleaseWithoutClick(*static_cast<QWidget*>(watched));
  return true;
}

}  // namespace platform
