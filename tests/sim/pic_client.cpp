/*
 * Builds the byte packets of the receiver's command protocol and sends them through the loaded
 * library's ParOut, ParIn and I2C calls on device 0. Frequencies become integer tuning words: DDS
 * words use 2^28 over an 80 MHz clock and PLL words use 2^32 over 400 MHz, each corrected by
 * values from ReadCalibration. So ReadCalibration must run before tuning for the words to match
 * the program's. control_bits_ and high_band_ cache what was last written, so SetHighBand,
 * SetFrequency and the receive sweep only change what they need. Sweep helpers send one packet and
 * then read one or two bytes per point.
 */
#include "tests/sim/pic_client.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace simtest {

namespace {
constexpr double kTwoPow28 = 268435456.0;
constexpr double kTwoPow32 = 4294967296.0;

// Writes the low `bytes` bytes of v, most significant first. v = 0x01020304 with 3 bytes pushes 02
// 03 04, and the top byte is dropped.
void PutBigEndian(std::vector<uint8_t>* p, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) p->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

bool PicClient::Send(const std::vector<uint8_t>& packet) {
  return lib_.ParOut(0, packet.data(), static_cast<uint32_t>(packet.size())) != 0;
}

// The 128 prefix is its own ParOut, and the packet is sent only if that prefix succeeded.
bool PicClient::SendExtended(const std::vector<uint8_t>& packet) {
  const uint8_t prefix = 128;
  return lib_.ParOut(0, &prefix, 1) != 0 && Send(packet);
}

bool PicClient::Read(uint8_t* out, uint32_t count) { return lib_.ParIn(0, out, count) != 0; }

// Always returns count bytes, even when the read fails, so callers must check ok.
std::vector<uint8_t> PicClient::ReadBytes(uint32_t count, bool* ok) {
  std::vector<uint8_t> out(count);
  *ok = Read(out.data(), count);
  return out;
}

// A single byte goes through I2CWriteByte, and any other length through I2CWriteBytes with the
// size cast to 16 bits.
bool PicClient::I2cWrite(uint8_t address, std::vector<uint8_t> bytes) {
  if (bytes.size() == 1) return lib_.I2CWriteByte(0, address, bytes[0]) != 0;
  return lib_.I2CWriteBytes(0, address, static_cast<uint16_t>(bytes.size()), bytes.data()) != 0;
}

bool PicClient::I2cRead(uint8_t address, uint8_t* value) {
  return lib_.I2CReadByte(0, address, value) != 0;
}

// Truncates f divided by the step (80 MHz + correction) / 2^28. With zero correction, 27.3 MHz
// gives 91603599.
uint32_t PicClient::DdsWord(double f) const {
  return static_cast<uint32_t>(std::trunc(f / ((80e6 + dds_clock_correction) / kTwoPow28)));
}

uint32_t PicClient::PllWord(double f) const {
  return static_cast<uint32_t>(std::trunc(f / ((400e6 + reference_correction) / kTwoPow32)));
}

// The 28-bit word is split into two 14-bit halves, each tagged with 0x4000. These go after a
// 0x2000 word as three command-11 packets carrying the DDS index, and the first failure stops the
// rest.
bool PicClient::SetDds(int dds, double f, double extra_correction) {
  const double clock = 80e6 + dds_clock_correction + extra_correction;
  uint32_t word = static_cast<uint32_t>(std::trunc(f / (clock / kTwoPow28)));
  uint16_t low = static_cast<uint16_t>(0x4000 | (word & 0x3FFF));
  uint16_t high = static_cast<uint16_t>(0x4000 | (word >> 14));
  for (uint16_t w : {uint16_t(0x2000), low, high}) {
    if (!Send({11, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w & 0xFF),
               static_cast<uint8_t>(dds)}))
      return false;
  }
  return true;
}

bool PicClient::ResetDds(int dds) { return Send({11, 0x00, 0xC0, static_cast<uint8_t>(dds)}); }

// The packet is command 18, the byte 4 and the 4-byte big-endian word, six bytes in all.
bool PicClient::SetPll(double lo) {
  std::vector<uint8_t> p = {18, 4};
  PutBigEndian(&p, PllWord(lo), 4);
  return Send(p);
}

bool PicClient::SelectChannel(int channel) { return Send({2, static_cast<uint8_t>(channel)}); }

// The cache is updated even if the write fails, so later masks build on the intended bits.
bool PicClient::SetControlBits(uint8_t bits) {
  control_bits_ = bits;
  return I2cWrite(0x21, {bits});
}

// Keeps the bits in 0x9C and adds 0x61 for high or 0x02 for low. A cached 0x08 becomes 0x69 for
// the high band.
bool PicClient::SetHighBand(bool high) {
  high_band_ = high;
  return SetControlBits(static_cast<uint8_t>((control_bits_ & 0x9C) | (high ? 0x61 : 0x02)));
}

// Code 1 goes out as 9, and every other code is sent unchanged. Both 0x22 and 0x23 receive the
// same value.
bool PicClient::SelectIfFilter(int code) {
  uint8_t sent = static_cast<uint8_t>(code == 1 ? 9 : code);
  return I2cWrite(0x22, {sent}) && I2cWrite(0x23, {sent});
}

// The step is only limited from above and then inverted: step 0 gives 0xFF and step 5 gives 0xFA.
bool PicClient::SetAttenuator(int step) {
  return I2cWrite(0x20, {static_cast<uint8_t>(~std::min(step, 31))});
}

// The volume is divided by 4, so 180 gives 45, written to registers 0 and 2 of 0x40.
bool PicClient::SetVolume(int v) {
  uint8_t bits = static_cast<uint8_t>(v >> 2);
  return I2cWrite(0x40, {0, bits}) && I2cWrite(0x40, {2, bits});
}

// The && chain stops at the first failed step, leaving the later settings unsent.
bool PicClient::InitSpectrumMode() {
  bool ok = true;
  for (int i = 0; i < 6; ++i) ok = ok && ResetDds(i);
  ok = ok && Send({19}) && Send({17, 1, 0, 4, 0}) && SetAttenuator(0);
  ok = ok && SetControlBits(static_cast<uint8_t>((control_bits_ & 0xE3) | 0x08));
  ok = ok && SetDds(1, 19.848e6, low_oscillator_correction);
  ok = ok && SelectIfFilter(1) && I2cWrite(0x26, {255}) && SelectChannel(0);
  ok = ok && SetDds(4, 27.3e6) && SetDds(5, 27.3e6);
  return ok;
}

// Frequencies are clamped to 0..15 GHz. Above 5 GHz the LO is (f + 5 GHz) / 512, otherwise (f + 5
// GHz) / 256, so 433.92 MHz gives 21.22625 MHz. The band is switched only when it differs from the
// cache.
bool PicClient::SetFrequency(double f) {
  f = std::clamp(f, 0.0, 15e9);
  bool high = f > 5e9;
  if (high_band_ != static_cast<int>(high) && !SetHighBand(high)) return false;
  return SetPll(high ? (f + 5e9) / 512 : (f + 5e9) / 256);
}

// Reads bytes 30..45 one at a time with command 32. Any failure returns before the corrections are
// touched.
bool PicClient::ReadCalibration() {
  uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) {
    if (!Send({32, static_cast<uint8_t>(30 + i)}) || !Read(&bytes[i], 1)) return false;
  }
  float values[4];
  std::memcpy(values, bytes, 16);  // little-endian floats on this machine
  dds_clock_correction = values[0];
  reference_correction = values[1];
  low_oscillator_correction = values[2];
  high_oscillator_correction = values[3];
  return true;
}

// The packet is the command, a 4-byte start word, a 3-byte step word, the count (1 byte for
// command 12, else 2), the setting and the DDS index. Sweep10Mhz's command 20 makes 12 bytes and a
// 1000-byte reply; command 30 replies with 2 bytes per point.
std::vector<uint8_t> PicClient::SweepDds(uint8_t command, int count, uint8_t setting,
                                         double start, double step, int dds, bool* ok) {
  std::vector<uint8_t> p = {command};
  PutBigEndian(&p, DdsWord(start), 4);
  PutBigEndian(&p, DdsWord(step) & 0xFFFFFF, 3);
  if (command == 12) {
    p.push_back(static_cast<uint8_t>(count));
  } else {
    PutBigEndian(&p, static_cast<uint32_t>(count), 2);
  }
  p.push_back(setting);
  p.push_back(static_cast<uint8_t>(dds));
  *ok = Send(p);
  if (!*ok) return {};
  return ReadBytes(static_cast<uint32_t>(count) * (command == 30 ? 2 : 1), ok);
}

// The packet is the command, two 4-byte PLL words, a 2-byte count and the setting, 12 bytes in
// all. Command 29 replies with 2 bytes per point.
std::vector<uint8_t> PicClient::SweepPll(uint8_t command, int count, uint8_t setting,
                                         double lo_start, double lo_step, bool* ok) {
  std::vector<uint8_t> p = {command};
  PutBigEndian(&p, PllWord(lo_start), 4);
  PutBigEndian(&p, PllWord(lo_step), 4);
  PutBigEndian(&p, static_cast<uint32_t>(count), 2);
  p.push_back(setting);
  *ok = Send(p);
  if (!*ok) return {};
  return ReadBytes(static_cast<uint32_t>(count) * (command == 29 ? 2 : 1), ok);
}

// Reversed, so element 0 holds the last point swept.
std::vector<uint8_t> PicClient::Sweep10Mhz(bool* ok) {
  std::vector<uint8_t> levels = SweepDds(20, 1000, 0, 22.3e6, 1e4, 4, ok);
  std::reverse(levels.begin(), levels.end());
  return levels;
}

// Sweeps that straddle 5 GHz are split. For start 0, step 5 MHz and 3000 points, 1000 points go in
// the low band and 2000 in the high band. The high part always starts at LO 19531250 Hz, which is
// (5 GHz + 5 GHz) / 512.
std::vector<uint8_t> PicClient::SweepReceive(double start, double step, int count, bool* ok) {
  double end = start + count * step;
  std::vector<uint8_t> out;
  *ok = true;
  if (end <= 5e9) {
    *ok = SetHighBand(false);
    return SweepPll(23, count, 0, (start + 5e9) / 256, step / 256, ok);
  }
  if (start > 5e9) {
    *ok = SetHighBand(true);
    return SweepPll(23, count, 0, (start + 5e9) / 512, step / 512, ok);
  }
  int low = static_cast<int>(std::trunc((5e9 - start) / step));
  if (low > 0) {
    *ok = SetHighBand(false);
    out = SweepPll(23, low, 0, (start + 5e9) / 256, step / 256, ok);
  }
  if (*ok && count > low) {
    *ok = SetHighBand(true);
    std::vector<uint8_t> high = SweepPll(23, count - low, 0, 19531250.0, step / 512, ok);
    out.insert(out.end(), high.begin(), high.end());
  }
  return out;
}

// Returns the first index of the largest level, or 0 for an empty vector.
int ArgMax(const std::vector<uint8_t>& levels) {
  return static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

}  // namespace simtest
