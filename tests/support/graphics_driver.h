#pragma once

namespace testsupport {

// The system's OpenGL driver keeps a few small blocks until the process ends
// and is unloaded when the last context goes; the leak check then sees them
// without a library name, so the suppressions for the graphics stack cannot
// match. Pinning every loaded library of that stack before the test program
// ends keeps their names in the report. Call it last, after the tests ran.
void KeepGraphicsDriverLoaded();

}  // namespace testsupport
