/*
 * Runs the selected tests under a QCoreApplication with thread-safe death tests, then waits for
 * leftover workers.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "tests/support/test_program.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QCoreApplication app(argc, argv);
  return testsupport::RunTestsAndWaitForWorkers();
}
