/*
 * Models each I2C chip as registers that keep what was last written, with some chips decoding
 * multi-byte writes into pairs, banks or 16-bit words. Write and Read first check that the address
 * acknowledges. That depends on the fixed chip list, the silent set and, for the probe's chips,
 * probe_present. Most reads return the last byte written, while 0x20 and 0x70 mix in the key and
 * headphone conditions. Reset restores the power-on registers but leaves the outside conditions
 * untouched.
 */
#include "i2c_devices.h"

#include <bit>

namespace sim {

void I2cDevices::Reset() {
  attenuator_ = 0xFF;
  control_bits_ = 0;
  filter_switch_[0] = filter_switch_[1] = 0xFF;
  module24_ = 0;
  vlf_switch_ = 0xFF;
  probe_pot_[0] = probe_pot_[1] = 0;
  demod_pot_[0] = demod_pot_[1] = 0;
  // A set bit is a dark LED, so 0xFF is all eight off; LitLeds counts the cleared bits.
  leds_.fill(0xFF);
  display_data_ = 0;
  display_control_ = 0;
  display_.fill(' ');
  audio_.fill(0);
  front_end_.fill(0);
  front_end_pointer_ = 0;
  control_word_ = 0;
  mux_word_ = 0;
  last_written_.fill(0);
}

bool I2cDevices::IsProbeChip(uint8_t address) {
  // 0x2C is the probe potentiometer pair, and 0x38 to 0x3D are the LED bar and the display.
  return address == 0x2C || (address >= 0x38 && address <= 0x3D);
}

bool I2cDevices::Acknowledges(uint8_t address) const {
  static const std::set<int> kChips = {0x20, 0x21, 0x22, 0x23, 0x24, 0x26, 0x2C, 0x2D, 0x38,
                                       0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x40, 0x70, 0x74, 0x77};
  if (kChips.count(address) == 0 || silent.count(address) != 0) return false;
  // A listed, unsilenced chip answers; a probe chip also needs probe_present.
  return !IsProbeChip(address) || probe_present;
}

int I2cDevices::Input() const {
  // Only bits 2 to 4 choose the input: 0x18 gives 1, 0x10 gives 2, and any other pattern, 0x1C
  // included, gives 0.
  switch (control_bits_ & 0x1C) {
    case 0x18:
      return 1;
    case 0x10:
      return 2;
    default:
      return 0;
  }
}

int I2cDevices::LitLeds() const {
  int lit = 0;
  // For example, leds_ {0xFF, 0xF0, 0xFF, 0x00} gives 0 + 4 + 0 + 8 = 12 lit LEDs.
  for (uint8_t b : leds_) lit += std::popcount(static_cast<uint8_t>(~b));
  return lit;
}

// The display latches the data byte into the position named by the low two
// control bits (3, 1, 2, 0 for positions 0 to 3) when bit 2 rises.
void I2cDevices::WriteDisplayControl(uint8_t value) {
  // Only a 0-to-1 change of bit 2 latches a character. Writing 0x04 and then 0x05 latches once,
  // because bit 2 is already high on the second write.
  bool rising = (value & 0x04) && !(display_control_ & 0x04);
  display_control_ = value;
  if (!rising) return;
  static const int kPosition[4] = {3, 1, 2, 0};
  display_[kPosition[value & 0x03]] = static_cast<char>(display_data_);
}

bool I2cDevices::Write(uint8_t address, const uint8_t* data, size_t count) {
  // An address above 127 is refused before the set lookup and before it could index the 128-entry
  // last_written_.
  if (address > 127 || !Acknowledges(address)) return false;
  // An empty write only checks the address and changes nothing.
  if (count == 0) return true;
  // Single-register chips keep the last byte of the write.
  const uint8_t last = data[count - 1];
  last_written_[address] = last;
  switch (address) {
    case 0x20: attenuator_ = last; break;
    case 0x21: control_bits_ = last; break;
    case 0x22: filter_switch_[0] = last; break;
    case 0x23: filter_switch_[1] = last; break;
    case 0x24: module24_ = last; break;
    case 0x26: vlf_switch_ = last; break;
    case 0x2C:
    case 0x2D: {
      uint8_t* pair = address == 0x2C ? probe_pot_ : demod_pot_;
      // The first byte's top bit picks the potentiometer: {0x80, 0x55} sets pair[1] to 0x55. A
      // one-byte write changes nothing.
      if (count >= 2) pair[(data[0] & 0x80) ? 1 : 0] = data[1];
      break;
    }
    case 0x38: case 0x39: case 0x3A: case 0x3B: leds_[address - 0x38] = last; break;
    case 0x3C: display_data_ = last; break;
    case 0x3D: WriteDisplayControl(last); break;
    case 0x40:
      // The first byte's low three bits pick one of the eight sound registers.
      if (count >= 2) audio_[data[0] & 0x07] = data[1];
      break;
    case 0x70:
      front_end_pointer_ = data[0] & 0x03;
      // The first byte sets the pointer, and the following bytes fill registers from there,
      // wrapping after 3. Pointer 2 with three data bytes fills registers 2, 3 and 0, and the
      // pointer keeps the start, not the end.
      for (size_t i = 1; i < count; ++i) front_end_[(front_end_pointer_ + i - 1) & 0x03] = data[i];
      break;
    case 0x74:
    case 0x77:
      // Only a write to register 2 with two data bytes sets the word, low byte first: {2, 0x34,
      // 0x12} gives 0x1234.
      if (count >= 3 && data[0] == 2) {
        uint16_t word = static_cast<uint16_t>(data[1] | (data[2] << 8));
        (address == 0x74 ? control_word_ : mux_word_) = word;
      }
      break;
    default: break;
  }
  return true;
}

bool I2cDevices::Read(uint8_t address, uint8_t* value) {
  if (address > 127 || !Acknowledges(address)) return false;
  switch (address) {
    case 0x20:  // port read-back; bit 6 is the key, low while pressed
      *value = static_cast<uint8_t>((attenuator_ | 0x40) & ~(key_pressed ? 0x40 : 0));
      break;
    case 0x70:
      *value = front_end_pointer_ == 0
                   ? static_cast<uint8_t>((front_end_[1] & 0x7F) | (headphones ? 0 : 0x80))
                   : front_end_[front_end_pointer_];
      break;
    case 0x74: *value = static_cast<uint8_t>(control_word_ & 0xFF); break;
    case 0x77: *value = static_cast<uint8_t>(mux_word_ & 0xFF); break;
    case 0x24: *value = module24_; break;
    default: *value = last_written_[address]; break;
  }
  return true;
}

}  // namespace sim
