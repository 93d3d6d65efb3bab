#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/thread.h"
#include "tests/support/pump_until.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QCoreApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  // Workers free themselves once their end is handed to this thread; let
  // them finish before the process (and its leak check) ends.
  testsupport::PumpUntil(
      [] { return platform::Thread::LiveCount() == 0 && platform::Thread::RunningCount() == 0; }, 10000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // their last return
  return result;
}
