#include "src/instrument/fixed_size_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A new file beside `path`, created exclusively ("x"); its name is returned
// in `tempPath`.
std::FILE* CreateTempBeside(const std::string& path, std::string& tempPath) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".~" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    if (std::FILE* file = std::fopen(tempPath.c_str(), "wbxe")) return file;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Writes all bytes and makes them durable before the file is closed.
bool WriteDurably(std::FILE* file, std::span<const std::uint8_t> bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool ReadFixedSizeFile(const std::string& path, std::span<std::uint8_t> bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) != bytes.size() ||
      error)
    return false;
  std::ifstream file(path, std::ios::binary);
  // One byte more than the record, to notice a file that changed meanwhile.
  std::vector<std::uint8_t> read(bytes.size() + 1);
  file.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(read.size()));
  if (file.bad() || file.gcount() != static_cast<std::streamsize>(bytes.size())) return false;
  std::copy_n(read.begin(), bytes.size(), bytes.begin());
  return true;
}

bool WriteFixedSizeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string tempPath;
  std::FILE* file = CreateTempBeside(path, tempPath);
  if (file == nullptr) return false;
  if (!WriteDurably(file, bytes) || std::rename(tempPath.c_str(), path.c_str()) != 0) {
    std::remove(tempPath.c_str());
    return false;
  }
  return true;
}
