// Expanders, front end, attenuator, band, IF filter switches, demodulator and
// the serial line of the instrument object.
#include <algorithm>

#include "platform/core/clock.h"
#include "src/instrument/inout_iocontrol.h"

IOControl* Hardware = nullptr;

namespace {

constexpr std::uint8_t kAttenuator = 0x20;
constexpr std::uint8_t kControlExpanderByte = 0x21;
constexpr std::uint8_t kSweepFilterSwitch = 0x22;
constexpr std::uint8_t kAudioFilterSwitch = 0x23;
constexpr std::uint8_t kVlfSwitch = 0x26;
constexpr std::uint8_t kDemodulatorPots = 0x2D;
constexpr std::uint8_t kAudioProcessor = 0x40;
constexpr std::uint8_t kFrontEnd = 0x70;
constexpr std::uint8_t kControlExpander = 0x74;
constexpr std::uint8_t kAnalogSourceExpander = 0x77;

constexpr unsigned kLargestAttenuation = 31;
constexpr unsigned kBandSettlingMs = 20;
constexpr unsigned kVlfSettlingMs = 100;

struct PotPreset {
  std::uint8_t first;
  std::uint8_t second;
};
// Indexed by filter code 0 to 4 as first and second pot value: code 2 writes 56 and 180.
constexpr PotPreset kDemodulatorPresets[] = {{0, 10}, {0, 80}, {56, 180}, {205, 80}, {205, 180}};
constexpr std::uint8_t kHighestFilterCode = 4;

// Analog source code on expander 0x77 for selections 1 to 15.
constexpr std::uint8_t kSelectionCodes[] = {0, 1, 2, 3, 4, 4, 6, 7, 8, 16, 24, 32, 40, 48, 56};

}  // namespace

IOControl::IOControl(std::uint8_t deviceIndex) : PicBase(deviceIndex) {}

// One I2C write of register then value; the 8-bit expanders use register 3 for the mask and 1 for
// the value.
bool IOControl::WriteRegisters(std::uint8_t address, std::uint8_t first, std::uint8_t second) {
  const std::uint8_t bytes[] = {first, second};
  return I2CWriteBytes(address, bytes, sizeof bytes);
}

bool IOControl::InitExpander8(std::uint8_t address, std::uint8_t mask) { return WriteRegisters(address, 3, mask); }

bool IOControl::WriteExpander8(std::uint8_t address, std::uint8_t value) { return WriteRegisters(address, 1, value); }

bool IOControl::InitExpander16(std::uint8_t address) {
  const std::uint8_t bytes[] = {6, 0, 0};
  return I2CWriteBytes(address, bytes, sizeof bytes);
}

bool IOControl::WriteExpander16(std::uint8_t address, std::uint16_t word) {
  // Register 2, low byte, high byte: 0x1234 goes out as 2, 0x34, 0x12.
  const std::uint8_t bytes[] = {2, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)};
  return I2CWriteBytes(address, bytes, sizeof bytes);
}

bool IOControl::WriteAudioRegister(std::uint8_t reg, std::uint8_t value) {
  return WriteRegisters(kAudioProcessor, reg, value);
}

bool IOControl::WritePotRegister(std::uint8_t address, bool second, std::uint8_t value) {
  // The first byte is 0x80 for the second pot and 0x00 for the first.
  return WriteRegisters(address, second ? 0x80 : 0x00, value);
}

bool IOControl::InitFrontEnd() { return InitExpander8(kFrontEnd, 0x80); }

bool IOControl::SetFrontEnd(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7) {
  const bool offFlags[] = {f1, f2, f3, f4, f5, f6};
  // All six flags true with f7 false gives 0; only f1 false with f7 true gives 0x41.
  std::uint8_t value = f7 ? 0x40 : 0x00;
  for (int k = 0; k < 6; ++k) {
    if (!offFlags[k]) value |= static_cast<std::uint8_t>(1u << k);
  }
  return WriteExpander8(kFrontEnd, value);
}

bool IOControl::SetAttenuator(unsigned step) {
  // Steps above 31 clamp to 31, and the byte is inverted: step 0 writes 0xFF, step 31 (or 32)
  // writes 0xE0.
  return I2CWriteByte(kAttenuator, static_cast<std::uint8_t>(~std::min(step, kLargestAttenuation)));
}

bool IOControl::SetControlBits(std::uint8_t value) {
  // Stored before the write, so the input and band helpers build on it even after a failed write.
  ControlBits = value;
  return I2CWriteByte(kControlExpanderByte, value);
}

// Mask 0xE3 replaces bits 2 to 4 only: input 1 puts 0x08 there, input 2 0x18, input 3 0x10.
bool IOControl::SelectInput1() { return SetControlBits(static_cast<std::uint8_t>((ControlBits & 0xE3) | 0x08)); }
bool IOControl::SelectInput2() { return SetControlBits(static_cast<std::uint8_t>((ControlBits & 0xE3) | 0x18)); }
bool IOControl::SelectInput3() { return SetControlBits(static_cast<std::uint8_t>((ControlBits & 0xE3) | 0x10)); }

bool IOControl::SetHighBand(std::uint8_t high, bool force) {
  // Without force an unchanged band writes nothing and skips the 20 ms pause.
  if (!force && HighBand == high) return true;
  HighBand = high;
  // Mask 0x9C keeps bits 2, 3, 4 and 7, so the input bits survive; high adds 0x61, low 0x02:
  // ControlBits 0x08 becomes 0x69 for high.
  const bool ok = SetControlBits(static_cast<std::uint8_t>((ControlBits & 0x9C) | (high != 0 ? 0x61 : 0x02)));
  // The settling pause is taken even when the write failed.
  platform::Sleep(kBandSettlingMs);
  return ok;
}

bool IOControl::SelectBandFor(double frequency) {
  // Exactly 5 GHz stays in the low band; nothing is written when the band already matches.
  if (frequency > kBandEdge && HighBand == 0) return SetHighBand(1, false);
  if (frequency <= kBandEdge && HighBand != 0) return SetHighBand(0, false);
  return true;
}

bool IOControl::SetIfFilterSwitch(std::uint8_t code, std::uint8_t path) {
  return I2CWriteByte(path == 0 ? kSweepFilterSwitch : kAudioFilterSwitch, code == 1 ? 9 : code);
}

bool IOControl::SelectIfFilter(std::uint8_t code) {
  // Checked before the switches so a bad code writes nothing at all.
  if (code > kHighestFilterCode) return false;
  return SetIfFilterSwitch(code, 0) && SetIfFilterSwitch(code, 1) && SetDemodulatorPreset(code);
}

bool IOControl::SetDemodulatorPots(std::uint8_t first, std::uint8_t second) {
  return WritePotRegister(kDemodulatorPots, false, first) && WritePotRegister(kDemodulatorPots, true, second);
}

bool IOControl::SetDemodulatorPreset(std::uint8_t code) {
  if (code > kHighestFilterCode) return false;
  return SetDemodulatorPots(kDemodulatorPresets[code].first, kDemodulatorPresets[code].second);
}

bool IOControl::SleepFully(unsigned milliseconds) {
  platform::Sleep(milliseconds);
  return true;
}

bool IOControl::SetSwitch26(bool on, const SettlePause& pause) {
  // 127 for on, 255 for off; the pause runs even after a failed write, and both must succeed.
  const bool ok = I2CWriteByte(kVlfSwitch, on ? 127 : 255);
  return pause(kVlfSettlingMs) && ok;
}

bool IOControl::InitControlExpander() { return InitExpander16(kControlExpander); }

bool IOControl::WriteControlExpander(std::uint16_t word) { return WriteExpander16(kControlExpander, word); }

bool IOControl::SetDemodulator(std::uint8_t selection, bool pathA, bool pathB, bool aux) {
  // Selection indexes kSelectionCodes at selection − 1 into the low byte and the flags fill the
  // high byte: selection 10 with only pathA gives 16 | 0x100 = 0x0110.
  if (selection < 1 || selection > std::size(kSelectionCodes)) return false;
  // The fields are stored before the writes, so they hold the request even when a write fails.
  MuxSelection = selection;
  DemodulatorPathA = pathA;
  DemodulatorPathB = pathB;
  AuxOutput = aux;
  const unsigned flags = (pathA ? 1u : 0u) | (pathB ? 2u : 0u) | (aux ? 4u : 0u);
  const auto word = static_cast<std::uint16_t>(kSelectionCodes[selection - 1] | (flags << 8));
  // InitExpander16's bytes 6, 0, 0 are sent again before each word.
  return InitExpander16(kAnalogSourceExpander) && WriteExpander16(kAnalogSourceExpander, word);
}

bool IOControl::SetDemodulatorPath(bool second) {
  // Exactly one of the two paths ends up on; selection and aux flag stay as they were.
  return SetDemodulator(MuxSelection, !second, second, AuxOutput);
}

bool IOControl::SetAuxFlag(bool on) { return SetDemodulator(MuxSelection, DemodulatorPathA, DemodulatorPathB, on); }

// Direction first, then state, both on port 0 pin 1.
bool IOControl::SetSerialLine(bool on) { return SetPinDirection(0, 1, 1) && SetPinState(0, 1, on ? 1 : 0); }
