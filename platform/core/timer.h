#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace platform {

// A message-driven timer of the form world. It ticks on the main thread
// every Interval milliseconds while Enabled; an interval of 0 never ticks.
// Enabling it again, or changing the interval, restarts the count.
class Timer {
 public:
  using Handler = std::function<void()>;

  explicit Timer(unsigned intervalMs = 1000, bool enabled = true, Handler onTimer = nullptr);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetInterval(unsigned intervalMs);
  unsigned Interval() const { return interval_; }
  void SetOnTimer(Handler handler);

 private:
  void Restart();

  std::unique_ptr<QTimer> timer_;
  Handler onTimer_;
  unsigned interval_;
  bool enabled_;
};

}  // namespace platform
