/*
 * Fills a SetupSystem from the platform's answers for the real setup; the start delay and step
 * pause keep their defaults of 1000 and 200 ms.
 */
#include "installer/setup_system.h"

#include "platform/core/app_folder.h"
#include "platform/core/user_folders.h"
#include "platform/registry/registry.h"

namespace quillo {

SetupSystem SetupSystem::FromPlatform() {
  SetupSystem system;
  system.version = platform::QuerySystemVersion();
  system.programFilesFolder = platform::UserProgramsFolder();
  system.sourceFolder = platform::ProgramFolder();
  system.registryFile = platform::Registry::UserFile();
  return system;
}

}  // namespace quillo
