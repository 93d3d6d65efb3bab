#pragma once
// The instrument's data EEPROM (256 bytes) and the 16 IF filter slots of
// 18 bytes, kept in one binary file: the 256 EEPROM bytes, then the slots.
// Every change is written at once through a temporary file and a rename, so
// a crash never leaves a half-written file.

#include <array>
#include <cstdint>
#include <string>

namespace sim {

constexpr int kEepromSize = 256;
constexpr int kFilterSlots = 16;
constexpr int kFilterSlotSize = 18;

class Eeprom {
 public:
  // A fresh EEPROM: sonar set-up 127/168 at bytes 17/18 and the calibration
  // floats (little-endian) at bytes 30 to 45.
  void Format(const float corrections[4]);
  void Blank();

  // Reads the file; a missing file leaves the contents as they are. False
  // (with a reason) when something else than a regular file of the right
  // size is there.
  bool Load(const std::string& path, std::string* error);
  void SetPath(const std::string& path) {
    path_ = path;
    save_failed_ = false;
  }
  const std::string& Path() const { return path_; }

  uint8_t Read(uint8_t address) const { return bytes_[address]; }
  void Write(uint8_t address, uint8_t value);
  bool ReadSlot(int slot, uint8_t* out) const;
  bool WriteSlot(int slot, const uint8_t* data);
  const std::array<uint8_t, kEepromSize>& Bytes() const { return bytes_; }

 private:
  void Save() const;

  std::array<uint8_t, kEepromSize> bytes_{};
  std::array<std::array<uint8_t, kFilterSlotSize>, kFilterSlots> slots_{};
  std::string path_;
  mutable bool save_failed_ = false;  // reported once on stderr
};

}  // namespace sim
