#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An open file descriptor, closed when the object goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  // Closes now; false when the close reports an error (a late write failure).
  bool Close();

 private:
  int fd_;
};

// Writes all of `data`, retrying after interruptions; false on any error.
bool WriteAll(int fd, std::string_view data);

// The permissions a new file gets under the process's umask.
mode_t NewFileMode();

// Replaces `path` atomically: `fill` writes the new contents into a
// temporary file beside it, which gets `mode`, is flushed to disk and is
// renamed over `path`. Readers see the old file or the new one, never a
// part; a program that runs from the old file keeps running. On failure
// (`fill` returning false included) the temporary file is removed, `path`
// is untouched and false is returned with the reason in errno.
bool ReplaceFile(const std::string& path, mode_t mode, const std::function<bool(int fd)>& fill);

}  // namespace platform
