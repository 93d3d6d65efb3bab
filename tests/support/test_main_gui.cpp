#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/thread.h"
#include "platform/ui/application.h"
#include "tests/support/pump_until.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The program's own application object: what escapes an event handler is
  // shown in its exception box, as in the program.
  platform::Application app(argc, argv, "ORVEX_IV");
  const int result = RUN_ALL_TESTS();
  // Workers free themselves once their end is handed to this thread; let
  // them finish before the process (and its leak check) ends.
  testsupport::PumpUntil(
      [] { return platform::Thread::LiveCount() == 0 && platform::Thread::RunningCount() == 0; }, 10000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // their last return
  return result;
}
