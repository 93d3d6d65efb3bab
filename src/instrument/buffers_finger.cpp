#include "src/instrument/buffers_finger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "src/shell/log.h"

namespace {

// A descriptor closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads up to `length` bytes; the count read, or -1 on an error.
ssize_t ReadUpTo(int fd, std::uint8_t* bytes, std::size_t length) {
  std::size_t total = 0;
  while (total < length) {
    const ssize_t got = ::read(fd, bytes + total, length - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(total);
}

// A new file beside `path`, created exclusively so that nothing already there
// is followed or overwritten. Its name is returned in `tempPath`.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".~" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

FingerBufferBase::FingerBufferBase() {
  GuardFatal("FingerBufferBase::FingerBufferBase", [&] {
    Analog = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kAnalogBins]());
    Digital = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kDigitalBins]());
  });
}

void FingerBufferBase::Clear() {
  std::fill_n(Analog.get(), kAnalogBins, 0);
  std::fill_n(Digital.get(), kDigitalBins, 0);
}

std::string FingerBufferBase::MakeFileName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return MakeFileName(local);
}

std::string FingerBufferBase::MakeFileName(const std::tm& t) {
  return "Finger_" + std::to_string(t.tm_mday) + "_" + std::to_string(t.tm_mon + 1) + "_" +
         std::to_string(t.tm_year + 1900) + "__" + std::to_string(t.tm_hour) + "_" +
         std::to_string(t.tm_min) + "_" + std::to_string(t.tm_sec) + ".fng";
}

bool FingerBufferBase::SaveToFile(const std::string& path) const {
  std::vector<std::uint8_t> bytes(kFileSize);
  std::copy_n(Analog.get(), kAnalogBins, bytes.begin());
  std::copy_n(Digital.get(), kDigitalBins, bytes.begin() + kAnalogBins);

  std::string tempPath;
  FileDescriptor file(CreateTempBeside(path, tempPath));
  if (file.Get() < 0) return false;
  const bool written = WriteAll(file.Get(), bytes.data(), bytes.size()) &&
                       ::fsync(file.Get()) == 0 && file.Close();
  if (!written || ::rename(tempPath.c_str(), path.c_str()) != 0) {
    ::unlink(tempPath.c_str());
    return false;
  }
  return true;
}

bool FingerBufferBase::LoadFromFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return false;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size != static_cast<off_t>(kFileSize))
    return false;
  // One byte more than a fingerprint, to notice a file that grew meanwhile.
  std::vector<std::uint8_t> bytes(kFileSize + 1);
  if (ReadUpTo(file.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(kFileSize))
    return false;
  std::copy_n(bytes.begin(), kAnalogBins, Analog.get());
  std::copy_n(bytes.begin() + kAnalogBins, kDigitalBins, Digital.get());
  return true;
}
