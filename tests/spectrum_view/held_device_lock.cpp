/*
 * Holds DeviceLock on a helper thread: the constructor returns only after the thread signals it
 * has the lock, and the destructor releases and joins.
 */
#include "tests/spectrum_view/held_device_lock.h"

#include <chrono>
#include <mutex>

#include "src/instrument/device_state.h"

HeldDeviceLock::HeldDeviceLock() {
  std::promise<void> held;
  std::future<void> heldNow = held.get_future();
  holder_ = std::thread([this, held = std::move(held), released = release_.get_future()]() mutable {
    std::lock_guard lock(*DeviceLock);
    held.set_value();
    if (released.wait_for(std::chrono::minutes(1)) != std::future_status::ready) letGoByItself_.store(true);
  });
  heldNow.wait();
}

HeldDeviceLock::~HeldDeviceLock() {
  Release();
  holder_.join();
}

void HeldDeviceLock::Release() {
  // A second set_value on the promise would throw, so repeated calls stop here.
  if (released_) return;
  released_ = true;
  release_.set_value();
}
