// The system's OpenGL driver keeps a few small blocks until the process
// ends and is unloaded when the last context goes; the leak check then sees
// them without a library name, so the suppressions for the graphics stack
// cannot match. Pinning every loaded library of that stack before the test
// program ends keeps their names in the report.
#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KeepGlDriverLoaded : public testing::Environment {
 public:
  void TearDown() override {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          if (info->dlpi_name && *info->dlpi_name)
            static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
          return 0;
        },
        &paths);
    for (const std::string& path : paths)
      if (path.find("dri") != std::string::npos || path.find("gallium") != std::string::npos ||
          path.find("GL") != std::string::npos || path.find("LLVM") != std::string::npos ||
          path.find("xcb") != std::string::npos || path.find("glapi") != std::string::npos)
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

}  // namespace
