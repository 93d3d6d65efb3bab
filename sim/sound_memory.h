#pragma once
// The sound module's memories: four sound banks that the instrument plays,
// and the AD0 and AD1 sample memories, each in four parts. Every bank or
// part holds 256 blocks of 256 bytes; samples are 16-bit offset binary,
// high byte first. Block numbers wrap inside a bank.

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

enum class MemoryArea { Sound = 0, Ad0 = 1, Ad1 = 2 };

constexpr int kMemoryBanks = 4;
constexpr int kBlocksPerBank = 256;
constexpr int kBlockBytes = 256;
constexpr int kSamplesPerBlock = kBlockBytes / 2;
constexpr int kBankBytes = kBlocksPerBank * kBlockBytes;
constexpr int kSamplesPerBank = kBankBytes / 2;

class SoundMemory {
 public:
  SoundMemory();

  void Write(MemoryArea area, int bank, int first_block, const uint8_t* data, int blocks);
  void Read(MemoryArea area, int bank, int first_block, uint8_t* out, int blocks) const;

  uint16_t Sample(MemoryArea area, int bank, int index) const;
  void SetSample(MemoryArea area, int bank, int index, uint16_t sample);

 private:
  std::vector<uint8_t>& Bank(MemoryArea area, int bank);
  const std::vector<uint8_t>& Bank(MemoryArea area, int bank) const;

  std::array<std::array<std::vector<uint8_t>, kMemoryBanks>, 3> memory_;
};

}  // namespace sim
