/*
 * Keeps every loaded library of the graphics stack mapped until the process exits. It first
 * collects the paths of all loaded objects, then reopens each path that contains one of the
 * stack's substrings. RTLD_NOLOAD reopens only a library that is already mapped, and RTLD_NODELETE
 * keeps it mapped through any later dlclose.
 */
#include "tests/support/graphics_driver.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

namespace {

// The match is a case-sensitive substring test, so "GL" matches any path that contains those two
// letters.
bool BelongsToGraphicsStack(std::string_view path) {
  for (const std::string_view part : {"dri", "gallium", "GL", "LLVM", "xcb", "glapi"})
    if (path.find(part) != std::string_view::npos) return true;
  return false;
}

}  // namespace

void KeepGraphicsDriverLoaded() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // The main program reports an empty name, so it is skipped. Returning 0 continues the
        // iteration.
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
      },
      &paths);
  for (const std::string& path : paths)
    if (BelongsToGraphicsStack(path)) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace testsupport
