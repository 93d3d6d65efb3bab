#pragma once
// The simulator's control entries, from the libusb2.so that the program's
// instrument binding loaded beside the binary.

#include <dlfcn.h>

#include <string>

#include "src/services/app_dir.h"

namespace benchsupport {

// The entry `name` as a `Function` pointer; null when the library or the
// entry is not there.
template <typename Function>
Function SimulatorEntry(const char* name) {
  void* library = dlopen((GetAppDir() + "libusb2.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  auto entry = reinterpret_cast<Function>(dlsym(library, name));
  dlclose(library);
  return entry;
}

}  // namespace benchsupport
