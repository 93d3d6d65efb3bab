/*
 * Wraps a precise QTimer owned by the object and runs the handler through RunHandler on each
 * timeout; every setter goes through Restart, which stops the QTimer and starts it again only when
 * all three settings allow.
 */
#include "platform/core/timer.h"

#include <QTimer>

#include "platform/core/handler_exceptions.h"

namespace platform {

Timer::Timer(unsigned intervalMs, bool enabled, Handler onTimer)
    : timer_(std::make_unique<QTimer>()), onTimer_(std::move(onTimer)), interval_(intervalMs), enabled_(enabled) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (onTimer_) RunHandler(onTimer_);
  });
  Restart();
}

Timer::~Timer() = default;

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void Timer::SetInterval(unsigned intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  Restart();
}

void Timer::SetOnTimer(Handler handler) {
  onTimer_ = std::move(handler);
  Restart();
}

void Timer::Restart() {
  timer_->stop();
  // A timer with no handler never runs, whatever Enabled says.
  if (enabled_ && interval_ > 0 && onTimer_) timer_->start(static_cast<int>(interval_));
}

}  // namespace platform
