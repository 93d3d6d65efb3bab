/*
 * Writes files by the temporary-and-rename pattern: ReplaceFile has the caller fill a temporary
 * file beside the target, sets its mode, syncs and closes it, and renames it over the target. It
 * then syncs the folder so the rename is durable too.
 */
#include "platform/core/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace platform {
namespace {

void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The folder keeps its slash: "a/b.ini" gives "a/", and a bare name gives ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());  // durability only; the rename has happened
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileDescriptor::Close() {
  const int fd = fd_;
  // Marked closed first, so the destructor never closes the number again, even when close fails.
  fd_ = -1;
  return ::close(fd) == 0;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t count = ::write(fd, data.data(), data.size());
    if (count < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, which keeps the loop from spinning.
    if (count <= 0) return false;
    data.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

mode_t NewFileMode() {
  // The umask is read without changing it: other threads may create files.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The field is octal: "Umask:\t0022" gives 0666 & ~022 = 0644.
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool ReplaceFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill) {
  std::string temporary = path + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.Get() < 0) return false;

  const bool written = fill(file.Get()) && ::fchmod(file.Get(), mode) == 0 && ::fsync(file.Get()) == 0 &&
                       file.Close() && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) {
    const int reason = errno;
    ::unlink(temporary.c_str());
    errno = reason;
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace platform
