/*
 * Copies a folder tree by walking the source with stat, which follows links, creating each
 * destination folder and writing each regular file through ReplaceFile, so the file lands whole
 * under its own name. A stack of device and inode pairs for the folders being walked turns a link
 * back to an enclosing folder into ELOOP instead of endless recursion. The first error ends the
 * walk and is returned as an errno value.
 */
#include "platform/core/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/file_replace.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The folders on the way down, to stop at a link that leads back up.
using FolderIds = std::vector<std::pair<dev_t, ino_t>>;

// Used after calls that may leave errno unset, so a failure never comes back as 0.
int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

bool CopyData(int from, int to) {
  char chunk[1 << 16];
  for (;;) {
    const ssize_t count = ::read(from, chunk, sizeof chunk);
    if (count == 0) return true;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 || !WriteAll(to, std::string_view(chunk, static_cast<size_t>(count)))) return false;
  }
}

int CopyFile(const fs::path& from, const fs::path& to) {
  // Not blocking: a pipe in place of a file must fail, not wait for a writer.
  FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (source.Get() < 0 || ::fstat(source.Get(), &info) != 0) return ErrnoOr(EIO);
  if (!S_ISREG(info.st_mode)) return EINVAL;
  const int flags = ::fcntl(source.Get(), F_GETFL);
  // With the type checked, blocking mode is restored so the reads in CopyData behave normally.
  if (flags < 0 || ::fcntl(source.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return ErrnoOr(EIO);

  // Cleared so that a failure that sets no errno is reported as EIO rather than as a stale value.
  errno = 0;
  // Only the permission bits are carried over; setuid, setgid and sticky bits are dropped.
  if (!ReplaceFile(to, info.st_mode & 0777, [&source](int fd) { return CopyData(source.Get(), fd); })) {
    return ErrnoOr(EIO);
  }
  return 0;
}

int MakeFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return 0;
  struct stat info {};
  if (errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  // An existing non-folder at the destination gives ENOTDIR.
  return errno == EEXIST ? ENOTDIR : ErrnoOr(EIO);
}

int CopyTree(const fs::path& from, const fs::path& to, FolderIds& above) {
  struct stat info {};
  if (::stat(from.c_str(), &info) != 0) return ErrnoOr(ENOENT);
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  const std::pair<dev_t, ino_t> id{info.st_dev, info.st_ino};
  // Example: copying folder a, which holds a link b back to a, finds a's own pair on the stack on
  // reaching a/b, before any folder is made for it.
  if (std::find(above.begin(), above.end(), id) != above.end()) return ELOOP;
  if (const int made = MakeFolder(to); made != 0) return made;

  std::error_code error;
  std::vector<fs::path> names;
  for (fs::directory_iterator entry(from, error), end; !error && entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename());
  }
  if (error) return error.value();
  std::sort(names.begin(), names.end());  // the same order on every run

  above.push_back(id);
  for (const fs::path& name : names) {
    struct stat entry {};
    int result = ::stat((from / name).c_str(), &entry) != 0 ? ErrnoOr(ENOENT)
                 : S_ISDIR(entry.st_mode)                 ? CopyTree(from / name, to / name, above)
                                                          : CopyFile(from / name, to / name);
    if (result != 0) return result;
  }
  above.pop_back();
  return 0;
}

}  // namespace

int CopyFolderContents(const std::string& folder, const std::string& toFolder) {
  FolderIds above;
  return CopyTree(folder, toFolder, above);
}

int CopyFileInto(const std::string& file, const std::string& toFolder) {
  struct stat info {};
  if (::stat(toFolder.c_str(), &info) != 0) return ErrnoOr(ENOENT);
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  const fs::path source(file);
  return CopyFile(source, fs::path(toFolder) / source.filename());
}

}  // namespace platform
