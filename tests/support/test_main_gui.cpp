#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "tests/support/display_connection.h"
#include "tests/support/graphics_driver.h"
#include "tests/support/test_program.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Listing the tests (ctest's discovery) needs no window system: without
  // one, no graphics driver is loaded and none can leave blocks behind.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  const testsupport::DisplayConnection display;
  // The program's own application object: what escapes an event handler is
  // shown in its exception box, as in the program.
  platform::Application app(argc, argv, "ORVEX_IV");
  const int result = testsupport::RunTestsAndWaitForWorkers();
  testsupport::KeepGraphicsDriverLoaded();
  return result;
}
