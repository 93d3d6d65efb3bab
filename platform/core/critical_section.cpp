/*
 * A recursive lock that grants entry in arrival order. A new owner draws a ticket and waits until
 * serving_ reaches it; the owner entering again only deepens depth_. Leave serves the next ticket
 * once depth drops to zero. try_lock succeeds only when no ticket is outstanding.
 */
#include "platform/core/critical_section.h"

namespace platform {

void CriticalSection::Enter() {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock lock(state_);
  if (depth_ > 0 && owner_ == self) {
    ++depth_;
    return;
  }
  const std::uint64_t ticket = nextTicket_++;
  turn_.wait(lock, [&] { return serving_ == ticket; });
  owner_ = self;
  depth_ = 1;
}

void CriticalSection::Leave() {
  {
    std::lock_guard lock(state_);
    if (--depth_ > 0) return;
    owner_ = std::thread::id();
    ++serving_;
  }
  turn_.notify_all();
}

bool CriticalSection::try_lock() {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard lock(state_);
  if (depth_ > 0 && owner_ == self) {
    ++depth_;
    return true;
  }
  if (serving_ != nextTicket_) return false;
  ++nextTicket_;
  owner_ = self;
  depth_ = 1;
  return true;
}

std::uint64_t CriticalSection::Waiting() const {
  std::lock_guard lock(state_);
  // Every drawn ticket from the served one on is waiting, but the owner's.
  const std::uint64_t drawn = nextTicket_ - serving_;
  // Example: tickets 3 to 5 drawn with 3 served and owned gives 3 - 1 = 2 waiting.
  return depth_ > 0 ? drawn - 1 : drawn;
}

}  // namespace platform
