/*
 * Creates a unique directory under the system temp path, reads and writes files inside it, and
 * removes it with all its contents on destruction. Writes throw std::runtime_error on failure,
 * while the destructor ignores every error so it never throws.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() {
  // mkdtemp replaces the XXXXXX in place and creates the directory only for its owner.
  std::string pattern = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The stored path ends with a slash.
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights are added back to the folder first, so its contents can still be removed after a
  // test took those rights away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream state is checked after writing, so a failed open or write throws.
  if (!out) throw std::runtime_error("cannot write " + File(name));
}

std::string TempFolder::ReadFile(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened yields an empty string rather than an error.
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
