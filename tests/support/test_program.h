#pragma once

// What the test mains share: running the tests and ending the process the
// same way every time.
namespace testsupport {

// Runs every selected test, then waits until the workers the tests left
// have ended (they free themselves once their end was handed to this
// thread), so that the process and its leak check never end under them.
int RunTestsAndWaitForWorkers();

}  // namespace testsupport
