#include "platform/core/main_thread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace platform {

bool IsMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

bool RunOnMainThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  return QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool RunOnMainThreadBlocking(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  if (IsMainThread()) {
    work();
    return true;
  }
  return QMetaObject::invokeMethod(app, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

namespace {
int inputAsItArrives = 0;  // main thread only
}  // namespace

InputAsItArrives::InputAsItArrives() { ++inputAsItArrives; }
InputAsItArrives::~InputAsItArrives() { --inputAsItArrives; }
bool InputAsItArrives::Active() { return inputAsItArrives > 0; }

void ProcessMessages() {
  if (!IsMainThread()) return;
  if (InputAsItArrives::Active()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Input held back here waits in the window system's queues; the wake-up
  // makes the main loop's next pass look at them even when no further
  // event arrives from the display.
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

}  // namespace platform
