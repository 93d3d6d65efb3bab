/*
 * Keeps the 256 EEPROM bytes and the 16 filter slots in memory and mirrors them into a single
 * file. Format and Blank refill the memory without saving, and Load replaces it from the file.
 * Write and WriteSlot each change one byte or one slot and then save the whole image. Saving goes
 * to a sibling ".tmp" file that is renamed over the path, and nothing is written while no path is
 * set.
 */
#include "eeprom.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "file_reading.h"

namespace sim {

namespace {
// The file's exact length is 256 + 16 × 18 = 544 bytes, and Load refuses any other size.
constexpr size_t kFileSize = kEepromSize + kFilterSlots * kFilterSlotSize;
}

void Eeprom::Format(const float corrections[4]) {
  bytes_.fill(0);
  bytes_[17] = 127;
  bytes_[18] = 168;
  for (int i = 0; i < 4; ++i) {
    uint32_t bits = 0;
    // The float's bit pattern is copied into an integer so the shifts below can split it into
    // bytes, lowest first. Correction i takes bytes 30+4i to 33+4i, so correction 3 ends at byte
    // 45.
    std::memcpy(&bits, &corrections[i], 4);
    for (int b = 0; b < 4; ++b) bytes_[30 + 4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  // Every slot byte starts at 128, unlike the zeroed EEPROM bytes.
  for (auto& slot : slots_) slot.fill(128);
}

void Eeprom::Blank() {
  bytes_.fill(0xFF);
  for (auto& slot : slots_) slot.fill(0xFF);
}

bool Eeprom::Load(const std::string& path, std::string* error) {
  std::string data, why;
  switch (ReadRegularFile(path, kFileSize, &data, &why)) {
    case FileReading::Missing:
      // A missing file counts as success and leaves the memory as Format or Blank left it.
      return true;
    case FileReading::Refused:
      *error = path + ": not an EEPROM file (" + why + ")";
      return false;
    case FileReading::Read:
      break;
  }
  // ReadRegularFile only bounds the size from above, so a shorter file still arrives here and is
  // refused.
  if (data.size() != kFileSize) {
    *error = path + ": not an EEPROM file (" + std::to_string(data.size()) + " bytes, expected " +
             std::to_string(kFileSize) + ")";
    return false;
  }
  std::memcpy(bytes_.data(), data.data(), kEepromSize);
  for (int s = 0; s < kFilterSlots; ++s)
    std::memcpy(slots_[s].data(), data.data() + kEepromSize + s * kFilterSlotSize, kFilterSlotSize);
  return true;
}

// The 8-bit address always falls inside the 256 bytes, and every single write saves the whole
// file.
void Eeprom::Write(uint8_t address, uint8_t value) {
  bytes_[address] = value;
  Save();
}

bool Eeprom::ReadSlot(int slot, uint8_t* out) const {
  if (slot < 0 || slot >= kFilterSlots) return false;
  std::memcpy(out, slots_[slot].data(), kFilterSlotSize);
  return true;
}

bool Eeprom::WriteSlot(int slot, const uint8_t* data) {
  if (slot < 0 || slot >= kFilterSlots) return false;
  std::memcpy(slots_[slot].data(), data, kFilterSlotSize);
  Save();
  return true;
}

void Eeprom::Save() const {
  if (path_.empty()) return;
  std::string temp = path_ + ".tmp";
  auto report = [this] {
    // Only the first failure is printed; SetPath clears the flag again.
    if (!save_failed_) std::fprintf(stderr, "usb2 simulator: cannot write %s\n", path_.c_str());
    save_failed_ = true;
  };
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) {
      report();
      return;
    }
    file.write(reinterpret_cast<const char*>(bytes_.data()), kEepromSize);
    for (const auto& slot : slots_) file.write(reinterpret_cast<const char*>(slot.data()), kFilterSlotSize);
    // The flush comes before the check so that a buffered write error shows in the stream state
    // before the rename. On failure the temporary file is removed and the target keeps its old
    // contents.
    file.flush();
    if (!file) {
      file.close();
      std::remove(temp.c_str());
      report();
      return;
    }
  }
  // The rename replaces the old file in one step, so the path holds either the old image or the
  // new one.
  if (std::rename(temp.c_str(), path_.c_str()) != 0) {
    std::remove(temp.c_str());
    report();
  }
}

}  // namespace sim
