#include "platform/core/message_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <utility>

#include "platform/core/handler_exceptions.h"

namespace platform::MessageLoop {
namespace {

struct LoopState {
  IdleHandler idle;
  bool quit = false;
  int exitCode = 0;
};

LoopState& State() {
  static LoopState state;
  return state;
}

// Turns the application's own quit request (for example after its last
// window closed) into the end of our loop.
class QuitWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) Quit(0);
    return false;
  }
};

// One pass: everything pending first (due timers included), then the idle
// handler; sleep until the next message only when the handler is done.
void Pump() {
  LoopState& state = State();
  while (!state.quit) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (state.quit) break;

    bool done = true;
    // A handler that failed keeps the done it had set.
    if (state.idle) RunHandler([&] { state.idle(done); });
    if (state.quit) break;
    if (done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace

void SetIdleHandler(IdleHandler handler) { State().idle = std::move(handler); }

void Quit(int exitCode) {
  LoopState& state = State();
  if (!state.quit) state.exitCode = exitCode;
  state.quit = true;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread())) dispatcher->wakeUp();
}

int Run() {
  QCoreApplication* app = QCoreApplication::instance();
  LoopState& state = State();
  state.quit = false;
  state.exitCode = 0;

  QuitWatcher watcher;
  app->installEventFilter(&watcher);
  // Our loop runs inside the application's own, so that the application
  // knows it is running (its last-window and quit logic depend on that).
  QTimer::singleShot(0, app, [] {
    Pump();
    QCoreApplication::exit(State().exitCode);
  });
  QCoreApplication::exec();
  app->removeEventFilter(&watcher);
  return state.exitCode;
}

}  // namespace platform::MessageLoop
