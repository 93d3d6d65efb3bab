#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Raised when an INI file cannot be replaced; the old file is left as it was.
class IniWriteError : public std::runtime_error {
 public:
  explicit IniWriteError(const std::string& path);
};

// A profile (INI) file, read and written key by key.
//
// Section and key names are matched without regard to ASCII case and with
// surrounding blanks ignored; the first matching section and, within it, the
// first matching key win. Values are trimmed and lose one pair of matching
// surrounding quotes (' or "); at most 2047 characters are returned. Lines
// starting with ';' are comments. Lines may end in CRLF or LF.
//
// Nothing is cached: every read reads the file (a missing file gives the
// defaults) and every write replaces the file at once. A write changes only
// the line of its key (keeping the key's spelling and line ending), inserts a
// new key after the last non-blank line of its section or appends a new
// section; all other lines stay byte for byte. New lines end in CRLF. The
// file is replaced atomically; on failure IniWriteError is thrown.
class IniFile {
 public:
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Whether the file holds the section (with or without keys).
  bool HasSection(std::string_view section) const;
  // Appends the section, empty, unless the file holds it already.
  void AddSection(std::string_view section);

  // Decimal, or hexadecimal after "$", "0x" or "0X"; a missing, empty or
  // unreadable value gives the fallback.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Read as an integer (fallback 1 or 0); any value other than 0 is true.
  // Written as "1" or "0".
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // In the locale's notation (see FloatToText); a missing, empty or
  // unreadable value gives the fallback.
  double ReadFloat(std::string_view section, std::string_view key, double fallback) const;
  void WriteFloat(std::string_view section, std::string_view key, double value);

 private:
  std::string path_;
};

}  // namespace platform
