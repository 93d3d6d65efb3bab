#pragma once

#include <string>

// The program folder with a trailing "/"; every data file is found from it.
// Set by the main window at its start (tests may point it elsewhere).
extern std::string AppDir;

// The folder of the program file, with a trailing "/".
std::string GetAppDir();
