/*
 * Keeps the event state as a flag under a mutex, with a condition variable for waiters; only
 * WaitFor consumes the flag, and only for an auto-reset event.
 */
#include "platform/core/event.h"

#include <chrono>

namespace platform {

void Event::SetEvent() {
  {
    std::lock_guard lock(mutex_);
    signaled_ = true;
  }
  if (autoReset_) {
    changed_.notify_one();
  } else {
    changed_.notify_all();
  }
}

void Event::ResetEvent() {
  std::lock_guard lock(mutex_);
  signaled_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(mutex_);
  return signaled_;
}

WaitResult Event::WaitFor(std::uint32_t milliseconds) {
  std::unique_lock lock(mutex_);
  const auto isSignaled = [this] { return signaled_; };
  if (milliseconds == kInfinite) {
    changed_.wait(lock, isSignaled);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignaled)) {
    return WaitResult::Timeout;
  }
  // Clearing under the lock lets only one waiter take an auto-reset signal.
  if (autoReset_) signaled_ = false;
  return WaitResult::Signaled;
}

}  // namespace platform
