#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// A worker thread in the style of the program's thread objects.
//
// - Created suspended: nothing runs until the first Resume.
// - Terminate only sets Terminated(); Execute decides when to stop.
// - When Execute returns, the end handler (if still set) runs on the main
//   thread, queued, with the thread as sender.
// - The object frees itself: it owns itself while it runs and lets go when
//   its end handler has run. Whoever else keeps a shared_ptr keeps reading
//   its fields (Failed and the like) safely after that; the object goes
//   when the last owner lets go. Create threads with std::make_shared.
// - Suspend/Resume of a running thread never stops it at an arbitrary
//   point: they close and open its request gate. The worker passes the
//   gate (EnterRequestGate) where it reads the requests a screen writes,
//   and waits there while the gate is closed, so it never sees a request
//   half-written. Termination opens the gate for the worker.
class Thread : public std::enable_shared_from_this<Thread> {
 public:
  using EndHandler = std::function<void(Thread& sender)>;

  Thread() = default;
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // First call: starts the thread. Later calls: undo one Suspend.
  void Resume();
  // On a started thread: closes the request gate until the matching Resume.
  void Suspend();
  void Terminate();

  void SetOnTerminate(EndHandler handler);
  void ClearOnTerminate() { SetOnTerminate(nullptr); }
  bool HasOnTerminate() const;

  bool Started() const { return started_; }
  // True once Execute has returned.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // The text of an exception that escaped Execute, if any.
  std::string FatalException() const;

  // Number of worker threads whose Execute is running or whose end has not
  // been handed to the main thread yet.
  static int LiveCount();
  // Number of operating-system threads of workers that have not returned
  // yet (a worker's thread may outlive its end hand-over by a moment).
  static int RunningCount();

 protected:
  virtual void Execute() = 0;
  bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
  // Waits while a screen holds the thread suspended (or until it is
  // terminated), then keeps the gate locked while the returned lock lives:
  // read the request fields under it.
  std::unique_lock<std::mutex> EnterRequestGate();
  // Records the text of an exception that ended the thread's work, for a
  // subclass that catches it inside Execute (FatalException reads it).
  void KeepFatalException(std::string text);

 private:
  static void Run(std::shared_ptr<Thread> self);
  void HandOverEnd(std::shared_ptr<Thread> self);

  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  bool started_ = false;  // controller side only
  std::mutex gateMutex_;
  std::condition_variable gateOpened_;
  int suspendCount_ = 0;  // guarded by gateMutex_
  mutable std::mutex fieldsMutex_;
  EndHandler onTerminate_;
  std::string fatalException_;
};

}  // namespace platform
