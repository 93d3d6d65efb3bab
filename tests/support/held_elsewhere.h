#pragma once
// An action on the main thread while another thread holds a lock, as a
// worker holds DeviceLock through a long instrument call.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace testsupport {

// Runs `action` while another thread holds `lock`. That thread lets go once
// the action has returned, or after a minute should the action wait for the
// lock. True when the action returned while the lock was still held.
template <typename Lock>
bool ReturnsWhileHeldElsewhere(Lock& lock, const std::function<void()>& action) {
  std::promise<void> held, returned;
  std::future<void> whenReturned = returned.get_future();
  std::atomic<bool> letGo{false};
  std::thread holder([&] {
    std::lock_guard guard(lock);
    held.set_value();
    whenReturned.wait_for(std::chrono::minutes(1));
    letGo.store(true);
  });
  held.get_future().wait();
  action();
  const bool stillHeld = !letGo.load();
  returned.set_value();
  holder.join();
  return stillHeld;
}

}  // namespace testsupport
