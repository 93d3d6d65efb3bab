#include "tests/support/test_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/thread.h"
#include "tests/support/pump_until.h"

namespace testsupport {

int RunTestsAndWaitForWorkers() {
  const int result = RUN_ALL_TESTS();
  PumpUntil([] { return platform::Thread::LiveCount() == 0 && platform::Thread::RunningCount() == 0; }, 10000);
  // The last worker counted itself out; give it its return.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return result;
}

}  // namespace testsupport
