#pragma once

#include <functional>
#include <memory>

#include "platform/core/event.h"
#include "src/instrument/threads_base.h"

// For a screen starting a worker: hands it the screen's done event, reset,
// and an end handler that is called with the worker only while `alive` (a
// token the screen owns) lives, so an end still queued when the screen has
// gone does nothing.
inline void HandOverEnd(IOThreadBase& thread, const std::shared_ptr<platform::Event>& done,
                        const std::weak_ptr<void>& alive, std::function<void(platform::Thread&)> handler) {
  done->ResetEvent();
  thread.DoneEvent = done;
  thread.SetOnTerminate([alive, handler = std::move(handler)](platform::Thread& sender) {
    if (!alive.expired()) handler(sender);
  });
}

// A screen's end handler that doubles as its stop: called with the worker
// that ended by itself (sender), it reads the failure and forgets the
// worker; called without a sender, it stops the running worker. Both ways
// a failed worker clears DeviceOk.
template <typename Worker>
void EndOrStopWorker(std::shared_ptr<Worker>& worker, platform::Thread* sender) {
  if (sender) {
    HandleWorkerEnd(*sender);
    if (worker.get() == sender) worker.reset();
    return;
  }
  std::shared_ptr<IOThreadBase> stopping = std::move(worker);
  worker.reset();
  StopWorkerThread(stopping);
}
