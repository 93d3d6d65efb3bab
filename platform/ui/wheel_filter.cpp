#include "platform/ui/wheel_filter.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace platform {

namespace {

constexpr int kNotch = 120;

}  // namespace

ApplicationWheelFilter::ApplicationWheelFilter(Handler handler) : handler_(std::move(handler)) {
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

ApplicationWheelFilter::~ApplicationWheelFilter() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool ApplicationWheelFilter::eventFilter(QObject* watched, QEvent* event) {
  // A wheel message reaches the application once for its window and then
  // again for each widget it is handed to; the window's copy is the one.
  if (event->type() != QEvent::Wheel || !watched->isWindowType()) return false;
  pending_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
  while (pending_ >= kNotch || pending_ <= -kNotch) {
    const int step = pending_ > 0 ? kNotch : -kNotch;
    pending_ -= step;
    if (handler_) handler_(step);
  }
  return false;
}

}  // namespace platform
