#pragma once

#include <mutex>

namespace platform {

// A lock with critical-section semantics: the owning thread may enter it
// again. Usable with std::lock_guard (lock/unlock) or Enter/Leave.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace platform
