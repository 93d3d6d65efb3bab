#pragma once
// How long the main thread serves no message at all. A probe thread keeps
// one timestamped queued call to the main thread in flight: it posts the
// call, waits until the main thread has run it (a nested message pump
// inside a handler runs it too), records how long it waited, rests a
// millisecond and posts the next. The longest wait that overlaps a span of
// time is the main thread's longest stall in it, to within that
// millisecond.

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace benchsupport {

class StallProbe {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the probe thread; made and freed on the main thread.
  StallProbe();
  ~StallProbe();
  StallProbe(const StallProbe&) = delete;
  StallProbe& operator=(const StallProbe&) = delete;

  // The longest part of one wait that lies between `from` and `to` (a call
  // still waiting counts up to `to`), in ms.
  double LongestStallMs(Clock::time_point from, Clock::time_point to) const;

 private:
  struct Wait {
    Clock::time_point posted;
    Clock::time_point served;
  };

  void Run();
  void Served(Clock::time_point posted);

  // The main thread's end of the queued calls: pending ones go with it.
  std::unique_ptr<QObject> receiver_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Wait> waits_;                // served calls, oldest first
  Clock::time_point pending_{};            // the call in flight, when `inFlight_`
  bool inFlight_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace benchsupport
