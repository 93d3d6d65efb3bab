/*
 * Runs a Thread's Execute on a detached std::thread that holds a shared_ptr to the object, records
 * what escapes it, then queues the end handler to the main thread. Two process-wide counters
 * follow each worker from its first Resume. A suspend count under gateMutex_ closes the request
 * gate that Execute passes through EnterRequestGate.
 */
#include "platform/core/thread.h"

#include <exception>
#include <stdexcept>
#include <thread>

#include "platform/core/main_thread.h"

namespace platform {
namespace {
std::atomic<int> liveThreads{0};
std::atomic<int> runningThreads{0};
}

Thread::~Thread() = default;

int Thread::LiveCount() { return liveThreads.load(); }

int Thread::RunningCount() { return runningThreads.load(); }

void Thread::Resume() {
  if (!started_) {
    started_ = true;
    // Both counts rise before the thread exists, so neither can read zero while the worker starts.
    liveThreads.fetch_add(1);
    runningThreads.fetch_add(1);
    std::thread(&Thread::Run, shared_from_this()).detach();
    return;
  }
  {
    std::lock_guard lock(gateMutex_);
    // A Resume with no Suspend to undo does nothing; waiters recheck the count, so a notify while
    // it is still above zero just sends them back to sleep.
    if (suspendCount_ == 0) return;
    --suspendCount_;
  }
  gateOpened_.notify_all();
}

void Thread::Suspend() {
  if (!started_) return;
  std::lock_guard lock(gateMutex_);
  ++suspendCount_;
}

void Thread::Terminate() {
  {
    std::lock_guard lock(gateMutex_);
    // Stored under the gate mutex so a worker between testing its wait predicate and sleeping
    // cannot miss the wake-up.
    terminated_.store(true, std::memory_order_release);
  }
  gateOpened_.notify_all();
}

std::unique_lock<std::mutex> Thread::EnterRequestGate() {
  std::unique_lock lock(gateMutex_);
  // While the returned lock lives, Resume, Suspend and Terminate block on gateMutex_ until the
  // worker lets it go.
  gateOpened_.wait(lock, [this] { return suspendCount_ == 0 || Terminated(); });
  return lock;
}

void Thread::SetOnTerminate(EndHandler handler) {
  std::lock_guard lock(fieldsMutex_);
  onTerminate_ = std::move(handler);
}

bool Thread::HasOnTerminate() const {
  std::lock_guard lock(fieldsMutex_);
  return static_cast<bool>(onTerminate_);
}

std::string Thread::FatalException() const {
  std::lock_guard lock(fieldsMutex_);
  return fatalException_;
}

void Thread::KeepFatalException(std::string text) {
  std::lock_guard lock(fieldsMutex_);
  fatalException_ = std::move(text);
}

void Thread::Run(std::shared_ptr<Thread> self) {
  try {
    self->Execute();
  } catch (const std::exception& error) {
    self->KeepFatalException(error.what());
  } catch (...) {
    self->KeepFatalException("unknown exception");
  }
  // Set before the hand-over, so the end handler already sees Finished() true.
  self->finished_.store(true, std::memory_order_release);
  self->HandOverEnd(std::move(self));
  runningThreads.fetch_sub(1);
}

void Thread::HandOverEnd(std::shared_ptr<Thread> self) {
  // The end handler is read on the main thread when it runs, so a handler
  // cleared there before (a screen stopping the thread) is not called.
  const bool queued = RunOnMainThread([self] {
    EndHandler handler;
    {
      std::lock_guard lock(self->fieldsMutex_);
      handler = self->onTerminate_;
    }
    if (handler) handler(*self);
    // Counted down only after the handler has run; the lambda's copy of self keeps the object
    // alive until then.
    liveThreads.fetch_sub(1);
  });
  // With no application the handler is never called and the thread stops counting as live at once.
  if (!queued) liveThreads.fetch_sub(1);
}

}  // namespace platform
