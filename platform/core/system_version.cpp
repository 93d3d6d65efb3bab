/*
 * Asks the kernel through uname for system name, release and machine, and folds them into a
 * SystemVersion; a failed query leaves every field at its default, known included.
 */
#include "platform/core/system_version.h"

#include <sys/utsname.h>

#include <cctype>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kTargetSystem = "Linux";

// "6.1" of a release such as "6.1.0-18-amd64": the leading numbers and the
// dot between the first two.
std::string MajorMinor(std::string_view release) {
  size_t end = 0;
  int dots = 0;
  while (end < release.size()) {
    const char c = release[end];
    // The second dot ends the scan: "6.1.0-18-amd64" stops at index 3 and gives "6.1"; a release
    // starting with a letter gives "" and the name is the system name alone.
    if (c == '.' && ++dots == 2) break;
    if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) break;
    ++end;
  }
  while (end > 0 && release[end - 1] == '.') --end;
  return std::string(release.substr(0, end));
}

bool Is64BitMachine(std::string_view machine) {
  // "x86_64", "aarch64" and "ppc64le" match by their "64"; s390x has no such digits and is named
  // alone.
  return machine.find("64") != std::string_view::npos || machine == "s390x";
}

}  // namespace

SystemVersion QuerySystemVersion() {
  SystemVersion version;
  utsname names{};
  if (::uname(&names) != 0) return version;
  version.known = true;
  const std::string release = MajorMinor(names.release);
  version.name = release.empty() ? names.sysname : std::string(names.sysname) + " " + release;
  version.isTarget = names.sysname == kTargetSystem;
  version.is64Bit = Is64BitMachine(names.machine);
  return version;
}

}  // namespace platform
