#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The shared-object file name that stands for a library's Windows name:
// "usb2.dll" -> "libusb2.so". A name without ".dll" only gains "lib"/".so".
std::string SharedObjectName(std::string_view windowsName);

// A library loaded at run time by its Windows name. The program folder is
// searched first, then the system's library path. Unloaded on destruction.
class DynamicLibrary {
 public:
  // Null when the library cannot be found or loaded; `error` (if given)
  // receives the loader's reason.
  static std::unique_ptr<DynamicLibrary> Load(std::string_view windowsName,
                                              std::string* error = nullptr);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The address of an exported function, or null when the library lacks it.
  void* Symbol(const char* name) const;

  // The same, typed as a function pointer.
  template <typename Signature>
  Signature* Entry(const char* name) const {
    return reinterpret_cast<Signature*>(Symbol(name));
  }

  const std::string& Path() const { return path_; }

 private:
  DynamicLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

}  // namespace platform
