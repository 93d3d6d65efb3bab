#pragma once

#include <string>

#include "platform/core/system_version.h"

namespace quillo {

// What the setup asks of the system, gathered before its window is built:
// the platform's answers for the real program, folders and pauses of their
// own for tests.
struct SetupSystem {
  platform::SystemVersion version;
  std::string programFilesFolder;  // base of the user's programs, ending with "/"; empty when unknown
  std::string sourceFolder;        // folder of the running setup program, ending with "/"
  std::string registryFile;        // the user's registry
  unsigned startDelayMs = 1000;    // from the first showing of the window to the copy run
  unsigned stepPauseMs = 200;      // after each copied item

  static SetupSystem FromPlatform();
};

}  // namespace quillo
