#include "platform/ui/live_input.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

// The widget whose native window `window` is.
QWidget* WidgetOf(const QWindow& window) {
  const QWidgetList tops = QApplication::topLevelWidgets();
  const auto at = std::find_if(tops.begin(), tops.end(),
                               [&](const QWidget* top) { return top->windowHandle() == &window; });
  return at == tops.end() ? nullptr : *at;
}

}  // namespace

LiveInput::LiveInput(std::initializer_list<const QObject*> live) : live_(live) {
  // The filter installed last sees every event first, before the
  // application's other filters (the wheel's among them).
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

LiveInput::~LiveInput() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool LiveInput::IsLive(const QObject* target) const {
  for (const QObject* object = target; object != nullptr; object = object->parent()) {
    if (std::find(live_.begin(), live_.end(), object) != live_.end()) return true;
  }
  return false;
}

const QObject* LiveInput::TargetOf(QObject* watched, const QEvent& event) {
  if (!watched->isWindowType()) return watched;
  // A window hands its input on to its widgets, where it is judged. Only
  // the wheel is acted on at the window itself (the application's wheel
  // filter), so its turn is judged by the widget under the mouse.
  if (event.type() != QEvent::Wheel) return nullptr;
  QWidget* top = WidgetOf(*static_cast<QWindow*>(watched));
  if (top == nullptr) return watched;
  QWidget* under = top->childAt(static_cast<const QWheelEvent&>(event).position().toPoint());
  return under != nullptr ? under : top;
}

bool LiveInput::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type())) return false;
  const QObject* target = TargetOf(watched, *event);
  if (target == nullptr) return false;
  return !IsLive(target);
}

}  // namespace platform
