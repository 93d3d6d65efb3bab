// Tuning words and sweep packets of the PIC protocol.
#include <cmath>
#include <optional>

#include "src/instrument/inout_picbase.h"

namespace {

// A DDS word unit is the corrected clock divided by 2^28.
constexpr double kDdsWordSteps = 268435456.0;    // 2^28
constexpr double kPllWordSteps = 4294967296.0;   // 2^32
constexpr double kPllReference = 400000000.0;
constexpr int kDdsWordBits = 28;
// The DDS step word travels in three bytes, so it must fit 24 bits.
constexpr int kDdsStepFieldBits = 24;
constexpr int kPllWordBits = 32;

constexpr std::uint16_t kDdsControlWord = 0x2000;
constexpr std::uint16_t kDdsFrequencyBit = 0x4000;
constexpr std::uint16_t kDdsResetWord = 0x00C0;
constexpr std::uint8_t kDdsCount = 6;
// Two-byte-per-point sweeps refuse a setting below this.
constexpr std::uint8_t kLowestTwoByteSetting = 4;

// trunc(frequency / unit) when it is a whole number of `bits` bits; nothing
// for a negative or non-finite frequency, a unit that is not positive, or a
// word that does not fit.
std::optional<std::uint32_t> TuningWord(double frequency, double unit, int bits) {
  // The negated comparisons also refuse NaN. For example, 10 MHz over a 100 MHz clock gives a unit
  // of 100e6 / 2^28 and a word of trunc(26843545.6) = 26843545.
  if (!(frequency >= 0) || !(unit > 0)) return std::nullopt;
  const double word = std::trunc(frequency / unit);
  // An infinite frequency also fails here, because infinity is never below 2^bits.
  if (!(word < std::ldexp(1.0, bits))) return std::nullopt;
  return static_cast<std::uint32_t>(word);
}

std::optional<std::uint32_t> PllWord(double frequency, double reference) {
  // At a 400 MHz reference, 100 MHz gives 2^32 / 4 = 1073741824.
  return TuningWord(frequency, reference / kPllWordSteps, kPllWordBits);
}

// The word of point `point` of a sweep from `start` in steps of `step`, when
// it is a whole number of `bits` bits.
std::optional<std::uint32_t> PointWord(std::uint32_t start, std::uint32_t step, std::uint32_t point, int bits) {
  // The sum is taken in 64 bits so it cannot wrap before the range check. For example, start 1000,
  // step 10 and point 5 give 1050.
  const std::uint64_t word = start + std::uint64_t{step} * point;
  if (word >= (std::uint64_t{1} << bits)) return std::nullopt;
  return static_cast<std::uint32_t>(word);
}

// Writes the low `bytes` bytes of value, most significant first, and drops higher bits. For
// example, 0x01234567 with 3 bytes gives 23 45 67.
void PutBigEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    at[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

std::uint8_t High(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
std::uint8_t Low(std::uint16_t word) { return static_cast<std::uint8_t>(word); }

}  // namespace

bool PicBase::SetDdsFrequency(std::uint8_t dds, double clock, double frequency) {
  const auto word = TuningWord(frequency, (clock + DdsClockCorrection) / kDdsWordSteps, kDdsWordBits);
  if (!word) return false;
  // The 28-bit word is split into two 14-bit halves, each tagged with kDdsFrequencyBit. For
  // example, word 0x1999999 gives low 0x5999 and high 0x4666.
  const auto low = static_cast<std::uint16_t>(kDdsFrequencyBit | (*word & 0x3FFF));
  const auto high = static_cast<std::uint16_t>(kDdsFrequencyBit | (*word >> 14));
  // The words go out as control, then low, then high, to the same DDS, and the first failure stops
  // the rest.
  return WriteDdsWord(High(kDdsControlWord), Low(kDdsControlWord), dds) && WriteDdsWord(High(low), Low(low), dds) &&
         WriteDdsWord(High(high), Low(high), dds);
}

bool PicBase::ResetDds(std::uint8_t dds) { return WriteDdsWord(High(kDdsResetWord), Low(kDdsResetWord), dds); }

bool PicBase::ResetAllDds() {
  // DDS 0 to 5 are reset in order, stopping at the first failure.
  for (std::uint8_t dds = 0; dds < kDdsCount; ++dds) {
    if (!ResetDds(dds)) return false;
  }
  return true;
}

bool PicBase::SetPllFrequencyRef(double frequency, double reference) {
  const auto word = PllWord(frequency, reference);
  if (!word) return false;
  std::uint8_t bytes[4];
  PutBigEndian(bytes, *word, 4);
  // The packet is command 18, sub-code 4, then the four word bytes high first.
  return SendCommand18(4, bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool PicBase::SetPllFrequency(double frequency) {
  return SetPllFrequencyRef(frequency, kPllReference + ReferenceCorrection);
}

bool PicBase::SetFrequency32(double frequency) {
  const auto word = PllWord(frequency, kPllReference + ReferenceCorrection);
  if (!word) return false;
  std::uint8_t packet[5] = {24};
  PutBigEndian(packet + 1, *word, 4);
  // Command 24 and the four word bytes go out as one 5-byte transfer.
  return ParOut(packet, sizeof packet);
}

bool PicBase::DdsSweep(std::uint8_t command, std::uint16_t count, std::uint8_t firstSetting, double start,
                       double step, double clock, std::uint8_t secondSetting, double& end, std::uint8_t* reply,
                       std::uint32_t replySize, std::uint32_t firstPoint) {
  if (count == 0 || reply == nullptr) return false;
  const double unit = (clock + DdsClockCorrection) / kDdsWordSteps;
  const auto stepWord = TuningWord(step, unit, kDdsStepFieldBits);
  const auto sweepStart = TuningWord(start, unit, kDdsWordBits);
  if (!sweepStart || !stepWord) return false;
  // Points before firstPoint are skipped in word space. A 400-point sweep done in halves uses
  // firstPoint 200 for the second part, so its start word is the start word plus 200 step words.
  const auto startWord = PointWord(*sweepStart, *stepWord, firstPoint, kDdsWordBits);
  if (!startWord) return false;

  std::uint8_t packet[12] = {command};
  PutBigEndian(packet + 1, *startWord, 4);
  PutBigEndian(packet + 5, *stepWord, 3);
  std::uint32_t size;
  // Command 12 has a one-byte count and an 11-byte packet. The wide commands use a big-endian
  // two-byte count and 12 bytes.
  if (command == 12) {
    packet[8] = static_cast<std::uint8_t>(count);
    packet[9] = firstSetting;
    packet[10] = secondSetting;
    size = 11;
  } else {
    PutBigEndian(packet + 8, count, 2);
    packet[10] = firstSetting;
    packet[11] = secondSetting;
    size = 12;
  }
  if (!ParOut(packet, size) || !ParIn(reply, replySize)) return false;
  // This is computed in double, so it may exceed 28 bits. For example, start word 1000, step word
  // 10 and count 100 give word 2000 × unit. End is written only after both transfers succeed.
  end = (static_cast<double>(count) * *stepWord + *startWord) * unit;
  return true;
}

bool PicBase::Sweep(std::uint8_t count, std::uint8_t firstSetting, double start, double step, double clock,
                    std::uint8_t secondSetting, double& end, std::uint8_t* reply) {
  // One reply byte per point.
  return DdsSweep(12, count, firstSetting, start, step, clock, secondSetting, end, reply, count);
}

bool PicBase::SweepWide(std::uint16_t count, std::uint8_t firstSetting, double start, double step, double clock,
                        std::uint8_t secondSetting, double& end, std::uint8_t* reply) {
  return DdsSweep(20, count, firstSetting, start, step, clock, secondSetting, end, reply, count);
}

bool PicBase::SweepWide16(std::uint16_t count, std::uint8_t firstSetting, double start, double step, double clock,
                          std::uint8_t secondSetting, double& end, std::uint8_t* reply, std::uint32_t firstPoint) {
  if (firstSetting < kLowestTwoByteSetting) return false;
  // Two reply bytes per point.
  return DdsSweep(30, count, firstSetting, start, step, clock, secondSetting, end, reply, 2u * count, firstPoint);
}

bool PicBase::PllSweep(std::uint8_t command, std::uint16_t count, std::uint8_t setting, double start, double step,
                       std::uint8_t* reply, std::uint32_t replySize, std::uint32_t firstPoint) {
  if (count == 0 || reply == nullptr) return false;
  const double reference = kPllReference + ReferenceCorrection;
  const auto sweepStart = PllWord(start, reference);
  const auto stepWord = PllWord(step, reference);
  if (!sweepStart || !stepWord) return false;
  const auto startWord = PointWord(*sweepStart, *stepWord, firstPoint, kPllWordBits);
  if (!startWord) return false;

  // The layout is command, 4 start bytes, 4 step bytes, 2 count bytes, then the setting.
  std::uint8_t packet[12] = {command};
  PutBigEndian(packet + 1, *startWord, 4);
  PutBigEndian(packet + 5, *stepWord, 4);
  PutBigEndian(packet + 9, count, 2);
  packet[11] = setting;
  return ParOut(packet, sizeof packet) && ParIn(reply, replySize);
}

bool PicBase::SweepPll(std::uint16_t count, std::uint8_t setting, double start, double step, std::uint8_t* reply,
                       std::uint32_t firstPoint) {
  return PllSweep(23, count, setting, start, step, reply, count, firstPoint);
}

bool PicBase::SweepPll16(std::uint16_t count, std::uint8_t setting, double start, double step,
                         std::uint8_t* reply, std::uint32_t firstPoint) {
  if (setting < kLowestTwoByteSetting) return false;
  return PllSweep(29, count, setting, start, step, reply, 2u * count, firstPoint);
}
