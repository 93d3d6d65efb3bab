/*
 * Finds the running program's folder by reading the /proc/self/exe link, and falls back to "./"
 * when it cannot.
 */
#include "platform/core/app_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  return program.parent_path().string() + "/";
}

}  // namespace platform
