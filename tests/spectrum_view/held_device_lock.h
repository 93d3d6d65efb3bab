#pragma once
// DeviceLock held on another thread, as a worker holds it through a sweep
// that takes seconds on the instrument.

#include <atomic>
#include <future>
#include <thread>

class HeldDeviceLock {
 public:
  // Returns once the other thread holds the lock.
  HeldDeviceLock();
  // Lets go (when not yet done) and joins.
  ~HeldDeviceLock();
  HeldDeviceLock(const HeldDeviceLock&) = delete;
  HeldDeviceLock& operator=(const HeldDeviceLock&) = delete;

  // Lets go of the lock. Without it the thread lets go after a minute, so a
  // main-thread action that waits for the lock returns at last.
  void Release();
  // True when the minute passed before Release: whatever ran meanwhile on
  // the main thread waited for the lock.
  bool LetGoByItself() const { return letGoByItself_.load(); }

 private:
  std::promise<void> release_;
  bool released_ = false;
  std::atomic<bool> letGoByItself_{false};
  std::thread holder_;
};
