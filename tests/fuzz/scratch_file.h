#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// A file that holds the current input, for readers that take a path. One
// per process and kind, in /dev/shm where it can be written (memory, no
// disk), else in the temporary folder; removed when the object goes.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& kind);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Replaces the file's contents with the input; returns its path.
  const std::string& Write(const uint8_t* data, size_t size);

 private:
  std::string path_;
};

}  // namespace fuzzsupport
