#include "platform/registry/registry.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/core/ini_file.h"
#include "platform/core/user_folders.h"

namespace platform {
namespace {

constexpr std::string_view kUserFile = "ORVEXIV/registry.ini";
constexpr size_t kMaxValueLength = 2047;  // what the file hands back in one read

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The section name of a key path: its parts joined by "\", without the
// leading or trailing separator; empty when the path names no key.
std::string SectionOf(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty() || HoldsLineBreak(path) || path.find(']') != std::string_view::npos ||
      path.find("\\\\") != std::string_view::npos || path.find('\0') != std::string_view::npos) {
    return {};
  }
  for (const char edge : {path.front(), path.back()}) {
    if (edge == ' ' || edge == '\t') return {};
  }
  return std::string(path);
}

bool IsStorableName(std::string_view name) {
  return !name.empty() && name.front() != ' ' && name.back() != ' ' && name.front() != '\t' &&
         name.back() != '\t' && name.front() != '[' && name.front() != ';' &&
         name.find_first_of(std::string_view("=\r\n\0", 4)) == std::string_view::npos;
}

bool IsStorableValue(std::string_view value) {
  return value.size() <= kMaxValueLength && value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Values are written in quotes, which the read takes off again: blanks and
// quotes at either end survive.
std::string Quoted(std::string_view value) {
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted.push_back('"');
  quoted.append(value);
  quoted.push_back('"');
  return quoted;
}

// The folder of the file and any missing folder above it, readable by the
// user alone when new.
bool MakeFolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty()) return true;
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

std::string Registry::UserFile() {
  const std::string config = UserConfigFolder();
  return config.empty() ? std::string() : config + std::string(kUserFile);
}

Registry::Registry(std::string file) : file_(std::move(file)) {}

Registry::~Registry() = default;

bool Registry::OpenKey(std::string_view path, bool canCreate) {
  key_.clear();
  const std::string section = SectionOf(path);
  if (section.empty() || file_.empty()) return false;
  IniFile file(file_);
  if (!file.HasSection(section)) {
    if (!canCreate || !MakeFolderOf(file_)) return false;
    try {
      file.AddSection(section);
    } catch (const IniWriteError&) {
      return false;
    }
  }
  key_ = section;
  return true;
}

void Registry::CloseKey() { key_.clear(); }

std::string Registry::ReadString(std::string_view name) const {
  if (!HasOpenKey() || !IsStorableName(name)) return {};
  return IniFile(file_).ReadString(key_, name, "");
}

bool Registry::WriteString(std::string_view name, std::string_view value) {
  if (!HasOpenKey() || !IsStorableName(name) || !IsStorableValue(value)) return false;
  try {
    IniFile(file_).WriteString(key_, name, Quoted(value));
  } catch (const IniWriteError&) {
    return false;
  }
  return true;
}

}  // namespace platform
