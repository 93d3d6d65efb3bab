#pragma once

#include <string>
#include <string_view>

namespace platform {

// The current user's registry: keys with string values, kept in one
// INI-format file per user with a section per key path and a line per value.
// Key paths are the registry's own: parts separated by "\" ("\Software\X"
// and "Software\X" name one key); key and value names are matched without
// regard to ASCII case. Every write replaces the file atomically, so a
// reader never sees half a change and a failed write changes nothing.
class Registry {
 public:
  // The user's registry file: UserConfigFolder() + "ORVEXIV/registry.ini";
  // empty when the user has no settings folder.
  static std::string UserFile();

  // Works on `file` (tests hand in their own); nothing is read or created yet.
  explicit Registry(std::string file = UserFile());
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  const std::string& FileName() const { return file_; }

  // Opens the key at `path` for the value operations. With `canCreate` a
  // missing key is created, together with the folder of the file. False
  // when the key is missing (without `canCreate`), the path is no key path
  // (empty, or holding a "]", a line break or an empty part) or the file
  // cannot be read or written; then no key is open.
  bool OpenKey(std::string_view path, bool canCreate);
  void CloseKey();
  bool HasOpenKey() const { return !key_.empty(); }

  // A string value of the open key; empty when no key is open or the value
  // is missing.
  std::string ReadString(std::string_view name) const;

  // Sets a string value of the open key. False when no key is open, when
  // the name cannot be stored (empty, blanks around it, a "=", a line break,
  // or a leading "[" or ";"), when the value holds a line break or a NUL or
  // is longer than 2047 characters, or when the file cannot be written.
  bool WriteString(std::string_view name, std::string_view value);

 private:
  std::string file_;
  std::string key_;  // section name of the open key, empty when none is open
};

}  // namespace platform
