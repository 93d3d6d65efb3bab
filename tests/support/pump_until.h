#pragma once

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace testsupport {

// Serves the main thread's queue until `done()` holds or `timeoutMs` passed;
// returns whether it holds.
template <typename Predicate>
bool PumpUntil(Predicate done, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testsupport
