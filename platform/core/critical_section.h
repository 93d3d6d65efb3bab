#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

// A lock with critical-section semantics: the owning thread may enter it
// again. Usable with std::lock_guard (lock/unlock) or Enter/Leave.
//
// The lock goes to the waiting threads in the order they asked for it. A
// worker that leaves and enters again at once (one locked step after the
// other) therefore cannot keep out a thread that was already waiting, as it
// can with a plain mutex, where the thread that just left usually wins: the
// main thread would wait through any number of the worker's steps.
class CriticalSection {
 public:
  void Enter();
  void Leave();
  void lock() { Enter(); }
  void unlock() { Leave(); }
  // Enters only when the calling thread owns the lock or no thread owns or
  // waits for it.
  bool try_lock();

  // The threads waiting in Enter now.
  std::uint64_t Waiting() const;

 private:
  mutable std::mutex state_;
  std::condition_variable turn_;
  std::uint64_t nextTicket_ = 0;  // the ticket the next thread to ask draws
  std::uint64_t serving_ = 0;     // the ticket that owns or may take the lock
  std::thread::id owner_;
  unsigned depth_ = 0;
};

}  // namespace platform
