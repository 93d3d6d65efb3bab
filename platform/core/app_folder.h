#pragma once

#include <string>

namespace platform {

// The folder of the running program file (/proc/self/exe), with a trailing
// "/". Every data file of the program is found from it.
std::string ProgramFolder();

}  // namespace platform
