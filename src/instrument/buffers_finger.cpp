#include "src/instrument/buffers_finger.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "src/services/log.h"

namespace {

// A new file beside `path`, created exclusively ("x") so that nothing already
// there is followed or overwritten; its name is returned in `tempPath`.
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
bool WriteDurably(std::FILE* file, const std::vector<std::uint8_t>& bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  return std::fclose(file) == 0 && written;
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
  std::FILE* file = CreateTempBeside(path, tempPath);
  if (file == nullptr) return false;
  if (!WriteDurably(file, bytes) || std::rename(tempPath.c_str(), path.c_str()) != 0) {
    std::remove(tempPath.c_str());
    return false;
  }
  return true;
}

bool FingerBufferBase::LoadFromFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) != kFileSize || error)
    return false;
  std::ifstream file(path, std::ios::binary);
  // One byte more than a fingerprint, to notice a file that changed meanwhile.
  std::vector<std::uint8_t> bytes(kFileSize + 1);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.bad() || file.gcount() != static_cast<std::streamsize>(kFileSize)) return false;
  std::copy_n(bytes.begin(), kAnalogBins, Analog.get());
  std::copy_n(bytes.begin() + kAnalogBins, kDigitalBins, Digital.get());
  return true;
}
