/*
 * Keeps one file per process and kind, named from the scratch folder, the process id and the kind,
 * so parallel fuzz processes never share one. Write reopens it with "wb", truncating the last
 * input, and throws if opening, writing or closing fails; the destructor deletes it.
 */
#include "tests/fuzz/scratch_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fuzzsupport {
namespace {

std::string ScratchFolder() {
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  const char* temp = std::getenv("TMPDIR");
  return temp != nullptr && *temp != '\0' ? temp : "/tmp";
}

}  // namespace

ScratchFile::ScratchFile(const std::string& kind)
    : path_(ScratchFolder() + "/orvex-fuzz-" + std::to_string(::getpid()) + "." + kind) {}

ScratchFile::~ScratchFile() { std::remove(path_.c_str()); }

const std::string& ScratchFile::Write(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path_.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path_);
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path_);
  return path_;
}

}  // namespace fuzzsupport
