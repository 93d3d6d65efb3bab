/*
 * Reads a whole file, but only after checking on the open descriptor that it is a regular file no
 * larger than the limit. The result is Read, Missing, or Refused with a reason. Descriptor closes
 * the handle on every return path.
 */
#include "file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

// Owns one descriptor and closes it when it leaves scope. Copying is deleted, so the descriptor is
// closed only once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileReading ReadRegularFile(const std::string& path, size_t limit, std::string* contents, std::string* why) {
  // Non-blocking, so that opening a pipe without a writer returns at once.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) {
    // Only ENOENT counts as missing; any other open error, such as a permission error, is refused.
    if (errno == ENOENT) return FileReading::Missing;
    *why = std::strerror(errno);
    return FileReading::Refused;
  }
  struct stat info {};
  // Checking the open descriptor rather than the path makes the type and size checks apply to the
  // same file that is then read.
  if (::fstat(file.Get(), &info) != 0) {
    *why = std::strerror(errno);
    return FileReading::Refused;
  }
  if (!S_ISREG(info.st_mode)) {
    *why = "not a regular file";
    return FileReading::Refused;
  }
  if (static_cast<unsigned long long>(info.st_size) > limit) {
    *why = "larger than " + std::to_string(limit) + " bytes";
    return FileReading::Refused;
  }
  // One byte more than allowed, to notice a file that grew meanwhile.
  contents->assign(limit + 1, '\0');
  size_t done = 0;
  while (done < contents->size()) {
    const ssize_t count = ::read(file.Get(), contents->data() + done, contents->size() - done);
    // A read interrupted by a signal is retried.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      *why = std::strerror(errno);
      return FileReading::Refused;
    }
    // At end of file the loop stops before limit + 1 bytes.
    if (count == 0) break;
    done += static_cast<size_t>(count);
  }
  // For example, with a limit of 544 and a file that grew to 600 bytes after fstat, the loop reads
  // 545 bytes; 545 > 544, so the file is refused.
  if (done > limit) {
    *why = "larger than " + std::to_string(limit) + " bytes";
    return FileReading::Refused;
  }
  contents->resize(done);
  return FileReading::Read;
}

}  // namespace sim
