/*
 * Maps a Windows library name to a shared-object file name and opens it with dlopen, preferring a
 * copy in the program folder over the loader's own search. The returned object owns the handle and
 * closes it when destroyed.
 */
#include "platform/core/dynamic_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/core/app_folder.h"

namespace platform {

std::string SharedObjectName(std::string_view windowsName) {
  std::string base(windowsName);
  const std::string_view dll = ".dll";
  // The length test keeps a name that is only ".dll" whole, so ".dll" becomes "lib.dll.so".
  if (base.size() > dll.size()) {
    std::string tail = base.substr(base.size() - dll.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (tail == dll) base.resize(base.size() - dll.size());
  }
  return "lib" + base + ".so";
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(std::string_view windowsName, std::string* error) {
  const std::string fileName = SharedObjectName(windowsName);
  const std::string besideProgram = ProgramFolder() + fileName;
  const std::string& candidate = std::filesystem::exists(besideProgram) ? besideProgram : fileName;
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
  // later call.
  void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) {
      const char* reason = dlerror();
      *error = reason != nullptr ? reason : ("cannot load " + candidate);
    }
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, candidate));
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace platform
