/*
 * Holds the folder that data files are found from.
 */
#include "src/services/app_dir.h"

#include "platform/core/app_folder.h"

std::string AppDir;

std::string GetAppDir() { return platform::ProgramFolder(); }
