// Block transfers of the sound and sample memories, the data EEPROM with its
// calibration block, and the memory test.
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "src/instrument/inout_picbase.h"
#include "src/services/log.h"

namespace {

// One block is 256 bytes, which is 128 sixteen-bit samples.
constexpr std::uint32_t kBlockBytes = 256;
constexpr std::uint32_t kSamplesPerBlock = kBlockBytes / 2;
// The block count travels in one byte of the command packet.
constexpr std::uint32_t kMostBlocks = 255;

constexpr int kCalibrationValues = 4;
// A calibration value of larger magnitude than this is treated as unreadable.
constexpr double kLargestCorrection = 1e6;  // Hz

constexpr std::uint8_t kMemoryTestBlocks = 128;
// 128 blocks × 256 bytes = 32768 bytes per memory test.
constexpr std::uint32_t kMemoryTestBytes = kMemoryTestBlocks * kBlockBytes;

}  // namespace

bool PicBase::BlocksOut(std::uint8_t command, const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks,
                        std::uint8_t last) {
  if (data == nullptr || blocks == 0) return false;
  // The extended command carries first, block count and last. Then come blocks × 256 data bytes in
  // one transfer, for example 768 bytes for 3 blocks, so data must hold that many.
  return SendExtended(command, first, blocks, last) && ParOut(data, blocks * kBlockBytes);
}

bool PicBase::BlocksIn(std::uint8_t command, std::uint8_t* data, std::uint8_t first, std::uint8_t blocks,
                       std::uint8_t last) {
  if (data == nullptr || blocks == 0) return false;
  // Mirrors BlocksOut, with blocks × 256 bytes read into data.
  return SendExtended(command, first, blocks, last) && ParIn(data, blocks * kBlockBytes);
}

bool PicBase::StoreBlocks(const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t bank) {
  return BlocksOut(131, data, first, blocks, bank);
}

bool PicBase::ReadBlocks(std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t bank) {
  return BlocksIn(132, data, first, blocks, bank);
}

bool PicBase::ReadAD0Blocks(std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last) {
  return BlocksIn(136, data, first, blocks, last);
}

bool PicBase::ReadAD1Blocks(std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last) {
  return BlocksIn(137, data, first, blocks, last);
}

bool PicBase::WriteAD0Blocks(const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last) {
  return BlocksOut(139, data, first, blocks, last);
}

bool PicBase::WriteAD1Blocks(const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last) {
  return BlocksOut(140, data, first, blocks, last);
}

bool PicBase::StoreSoundSamples(const std::uint16_t* samples, std::uint32_t count, std::uint8_t first,
                                std::uint8_t bank) {
  return GuardFatal("PicBase::StoreSound", [&] {
    // Only whole blocks are sent. A count of 1000 gives 7 blocks (896 samples), so the last 104
    // samples stay behind. A count under 128 gives 0 blocks, which BlocksOut refuses.
    const std::uint32_t blocks = count / kSamplesPerBlock;
    if (blocks > kMostBlocks) return false;
    // Samples go out as their raw bytes in host memory order.
    return StoreBlocks(reinterpret_cast<const std::uint8_t*>(samples), first, static_cast<std::uint8_t>(blocks),
                       bank);
  });
}

bool PicBase::ReadSoundSamples(int input, std::uint16_t* samples, std::uint32_t count, std::uint8_t first,
                               std::uint8_t last) {
  // Input 0 reads AD0, and any other value reads AD1.
  return GuardFatal(input == 0 ? "PicBase::ReadSoundAD0" : "PicBase::ReadSoundAD1", [&] {
    const std::uint32_t blocks = count / kSamplesPerBlock;
    if (blocks > kMostBlocks) return false;
    auto* bytes = reinterpret_cast<std::uint8_t*>(samples);
    const auto blockCount = static_cast<std::uint8_t>(blocks);
    return input == 0 ? ReadAD0Blocks(bytes, first, blockCount, last) : ReadAD1Blocks(bytes, first, blockCount, last);
  });
}

bool PicBase::ReadEepromByte(std::uint8_t address, std::uint8_t* out) {
  if (out == nullptr) return false;
  return Send(32, address) && ParIn(out, 1);
}

bool PicBase::WriteEepromByte(std::uint8_t address, std::uint8_t value) { return Send(33, address, value); }

bool PicBase::ReadCalibration() {
  double values[kCalibrationValues];
  for (int v = 0; v < kCalibrationValues; ++v) {
    std::uint32_t bits = 0;
    // Each value is four EEPROM bytes starting at 30 + 4 × v, read one byte per transfer and
    // assembled low byte first. For example, bytes 00 00 80 3F give 0x3F800000, which is 1.0f.
    for (int i = 0; i < 4; ++i) {
      std::uint8_t byte = 0;
      if (!ReadEepromByte(static_cast<std::uint8_t>(EEPROM_CALIBRATION + v * 4 + i), &byte)) return false;
      bits |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    values[v] = std::bit_cast<float>(bits);
    // Values wait in a local array until all four pass, so any failure leaves every correction
    // field unchanged.
    if (!std::isfinite(values[v]) || std::fabs(values[v]) > kLargestCorrection) return false;
  }
  DdsClockCorrection = values[0];
  ReferenceCorrection = values[1];
  LowOscillatorCorrection = values[2];
  HighOscillatorCorrection = values[3];
  return true;
}

bool PicBase::WriteCalibration() {
  const double values[kCalibrationValues] = {DdsClockCorrection, ReferenceCorrection, LowOscillatorCorrection,
                                             HighOscillatorCorrection};
  for (int v = 0; v < kCalibrationValues; ++v) {
    // Each correction is narrowed to float before storing, so only about seven significant digits
    // survive a write and read-back.
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(values[v]));
    for (int i = 0; i < 4; ++i) {
      const auto address = static_cast<std::uint8_t>(EEPROM_CALIBRATION + v * 4 + i);
      // Bytes are written low byte first, matching ReadCalibration. A failure part-way leaves the
      // earlier bytes already written.
      if (!WriteEepromByte(address, static_cast<std::uint8_t>(bits >> (8 * i)))) return false;
    }
  }
  return true;
}

bool PicBase::MemoryTest(std::uint8_t last, std::uint8_t mode, std::uint32_t& errors) {
  // Errors is reset before anything else, so the skipped modes and failed transfers report 0.
  errors = 0;
  if (mode > 2) return true;
  std::vector<std::uint8_t> written(kMemoryTestBytes);
  std::vector<std::uint8_t> readBack(kMemoryTestBytes, 0);
  // The seed comes from random_device, so each run writes a different pattern.
  std::minstd_rand random(std::random_device{}());
  for (auto& byte : written) byte = static_cast<std::uint8_t>(random() % 256);

  bool ok = false;
  switch (mode) {
    case 0:
      ok = StoreBlocks(written.data(), 0, kMemoryTestBlocks, last) &&
           ReadBlocks(readBack.data(), 0, kMemoryTestBlocks, last);
      break;
    case 1:
      ok = WriteAD0Blocks(written.data(), 0, kMemoryTestBlocks, last) &&
           ReadAD0Blocks(readBack.data(), 0, kMemoryTestBlocks, last);
      break;
    default:
      ok = WriteAD1Blocks(written.data(), 0, kMemoryTestBlocks, last) &&
           ReadAD1Blocks(readBack.data(), 0, kMemoryTestBlocks, last);
      break;
  }
  // A failed write or read returns false without comparing.
  if (!ok) return false;
  for (std::uint32_t i = 0; i < kMemoryTestBytes; ++i) {
    // The count is per byte, so it ranges from 0 to 32768.
    if (written[i] != readBack[i]) ++errors;
  }
  return true;
}
