/*
 * Measures main-thread stalls with a probe thread that posts one queued lambda at a time to
 * receiver_, which lives on the constructing thread. The probe thread and the served lambdas share
 * waits_, inFlight_ and pending_ under mutex_. changed_ wakes the probe thread when a call is
 * served or when stopping_ is set.
 */
#include "bench/stall_probe.h"

#include <QMetaObject>

#include <algorithm>

namespace benchsupport {

namespace {

constexpr auto kRest = std::chrono::milliseconds(1);

}  // namespace

StallProbe::StallProbe() : receiver_(std::make_unique<QObject>()) { thread_ = std::thread([this] { Run(); }); }

// Stopping is set under the lock so that Run's waits see it, and receiver_ is freed only after the
// join.
StallProbe::~StallProbe() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StallProbe::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const Clock::time_point posted = Clock::now();
    pending_ = posted;
    inFlight_ = true;
    QMetaObject::invokeMethod(receiver_.get(), [this, posted] { Served(posted); }, Qt::QueuedConnection);
    changed_.wait(lock, [this] { return !inFlight_ || stopping_; });
    changed_.wait_for(lock, kRest, [this] { return stopping_; });
  }
}

void StallProbe::Served(Clock::time_point posted) {
  {
    std::lock_guard lock(mutex_);
    waits_.push_back({posted, Clock::now()});
    inFlight_ = false;
  }
  changed_.notify_all();
}

// With from at 10 ms and to at 20 ms, a wait posted at 5 and served at 14 counts 4 ms, and a call
// in flight since 18 counts 2.
double StallProbe::LongestStallMs(Clock::time_point from, Clock::time_point to) const {
  std::lock_guard lock(mutex_);
  Clock::duration longest{};
  const auto overlap = [&](Clock::time_point posted, Clock::time_point served) {
    const Clock::time_point start = std::max(posted, from), end = std::min(served, to);
    if (end > start) longest = std::max(longest, end - start);
  };
  // Waits are appended in order of serving, which is the order of posting.
  auto it = std::lower_bound(waits_.begin(), waits_.end(), from,
                             [](const Wait& wait, Clock::time_point t) { return wait.served < t; });
  for (; it != waits_.end() && it->posted < to; ++it) overlap(it->posted, it->served);
  if (inFlight_) overlap(pending_, to);
  return std::chrono::duration<double, std::milli>(longest).count();
}

}  // namespace benchsupport
