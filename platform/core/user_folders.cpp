/*
 * Resolves the user's folders from environment variables, falling back to the password database
 * for home, and gives each a trailing slash; an empty home carries through, so the folders built
 * on it are empty too.
 */
#include "platform/core/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// The text of an environment variable when it is an absolute path.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string HomeFromPasswordDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it sets no limit, and 16384 bytes serve then; a buffer too small makes
  // getpwuid_r fail, which yields an empty home.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return {};
  }
  return found->pw_dir;
}

std::string AsFolder(std::string path) {
  // Empty stays empty; "/home/u" becomes "/home/u/", and "/" stays "/" so the config folder
  // becomes "/.config/".
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace

std::string UserHomeFolder() {
  std::string home = AbsoluteFromEnvironment("HOME");
  if (home.empty()) home = HomeFromPasswordDatabase();
  return AsFolder(std::move(home));
}

std::string UserProgramsFolder() {
  const std::string home = UserHomeFolder();
  return home.empty() ? std::string() : home + ".local/opt/";
}

std::string UserConfigFolder() {
  // An unset or relative XDG_CONFIG_HOME comes back empty and falls through to the home-based
  // folder.
  const std::string config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!config.empty()) return AsFolder(config);
  const std::string home = UserHomeFolder();
  return home.empty() ? std::string() : home + ".config/";
}

}  // namespace platform
