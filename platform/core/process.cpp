/*
 * Ends the process after flushing C output streams, without exit handlers or destructors.
 */
#include "platform/core/process.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

void EndProcess(int exitCode) {
  std::fflush(nullptr);
  _exit(exitCode);
}

}  // namespace platform
