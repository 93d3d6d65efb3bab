/*
 * Holds three areas of four banks each as 64 KiB byte vectors, every byte preset to 0x80, so every
 * sample reads 0x8080 until it is written. Block copies and single-sample access both go through
 * Bank, which folds the bank number into range.
 */
#include "sound_memory.h"

#include <cstring>

namespace sim {

SoundMemory::SoundMemory() {
  for (auto& area : memory_)
    for (auto& bank : area) bank.assign(kBankBytes, 0x80);
}

std::vector<uint8_t>& SoundMemory::Bank(MemoryArea area, int bank) {
  // The mask wraps bank numbers, so bank 5 selects bank 1.
  return memory_[static_cast<int>(area)][bank & (kMemoryBanks - 1)];
}

const std::vector<uint8_t>& SoundMemory::Bank(MemoryArea area, int bank) const {
  return memory_[static_cast<int>(area)][bank & (kMemoryBanks - 1)];
}

// data must hold blocks × 256 bytes.
void SoundMemory::Write(MemoryArea area, int bank, int first_block, const uint8_t* data,
                        int blocks) {
  auto& b = Bank(area, bank);
  for (int i = 0; i < blocks; ++i) {
    // Wrapping keeps a run inside the bank: three blocks from 255 touch 255, 0 and 1.
    int block = (first_block + i) % kBlocksPerBank;
    std::memcpy(b.data() + block * kBlockBytes, data + i * kBlockBytes, kBlockBytes);
  }
}

void SoundMemory::Read(MemoryArea area, int bank, int first_block, uint8_t* out,
                       int blocks) const {
  const auto& b = Bank(area, bank);
  for (int i = 0; i < blocks; ++i) {
    int block = (first_block + i) % kBlocksPerBank;
    std::memcpy(out + i * kBlockBytes, b.data() + block * kBlockBytes, kBlockBytes);
  }
}

uint16_t SoundMemory::Sample(MemoryArea area, int bank, int index) const {
  const auto& b = Bank(area, bank);
  // Indexes wrap per bank, so sample 32768 is sample 0; each sample takes two bytes, high byte
  // first.
  int at = (index % kSamplesPerBank) * 2;
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

void SoundMemory::SetSample(MemoryArea area, int bank, int index, uint16_t sample) {
  auto& b = Bank(area, bank);
  int at = (index % kSamplesPerBank) * 2;
  b[at] = static_cast<uint8_t>(sample >> 8);
  b[at + 1] = static_cast<uint8_t>(sample & 0xFF);
}

}  // namespace sim
