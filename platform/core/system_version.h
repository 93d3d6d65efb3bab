#pragma once

#include <string>

namespace platform {

// The operating system the program runs on, as the kernel reports it.
struct SystemVersion {
  bool known = false;     // the query answered
  std::string name;       // system name with major and minor release, "Linux 6.1"
  bool isTarget = false;  // the system this build is made for
  bool is64Bit = false;   // a 64-bit machine
};

SystemVersion QuerySystemVersion();

}  // namespace platform
