#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

enum class WaitResult { Signaled, Timeout };

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// A synchronisation event. A manual-reset event stays signalled until Reset;
// an auto-reset event releases one waiter and resets itself.
class Event {
 public:
  enum class Reset { Manual, Auto };

  explicit Event(Reset mode = Reset::Manual, bool initiallySet = false)
      : autoReset_(mode == Reset::Auto), signaled_(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits at most `milliseconds` (kInfinite: for ever) for the event.
  WaitResult WaitFor(std::uint32_t milliseconds);
  bool IsSet() const;

 private:
  const bool autoReset_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signaled_;
};

}  // namespace platform
