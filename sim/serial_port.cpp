/*
 * Keeps the direction and level bits of four 8-bit ports, addressed by pin number (pin / 8 the
 * port, pin % 8 the bit), and decodes the serial potentiometer protocol on port 2. Each SetState
 * call on a port 2 pin hands the old and new port byte to OnPort2Change, which finds each chip's
 * select edges and the shared clock's rising edge from that pair.
 */
#include "serial_port.h"

namespace sim {

void SerialPort::Reset() {
  direction_.fill(0);
  state_.fill(0);
  // With every select bit set, no chip counts as selected until its bit is driven low.
  state_[2] = 0xFC;  // chip selects high, clock and data low
  for (auto& chip : pots_) chip.fill(0);
  shift_.fill(0);
  bits_.fill(0);
}

bool SerialPort::SetDirection(uint8_t pin, uint8_t output) {
  int port = pin / 8;
  // Pins 32 and above are refused; pin 17, for example, is port 2 bit 1, the data line.
  if (port >= kPorts) return false;
  uint8_t bit = static_cast<uint8_t>(1u << (pin % 8));
  direction_[port] = output ? (direction_[port] | bit) : (direction_[port] & ~bit);
  return true;
}

bool SerialPort::SetPortDirection(uint8_t port, uint8_t mask) {
  if (port >= kPorts) return false;
  direction_[port] = mask;
  return true;
}

bool SerialPort::SetState(uint8_t pin, uint8_t state) {
  int port = pin / 8;
  if (port >= kPorts) return false;
  uint8_t bit = static_cast<uint8_t>(1u << (pin % 8));
  uint8_t before = state_[port];
  state_[port] = state ? (before | bit) : (before & ~bit);
  if (port == 2) OnPort2Change(before, state_[port]);
  return true;
}

void SerialPort::OnPort2Change(uint8_t before, uint8_t after) {
  // The clock edge is found once for the whole change because all six chips share the clock line.
  const bool clock_rises = !(before & 0x01) && (after & 0x01);
  for (int chip = 0; chip < 6; ++chip) {
    uint8_t select = static_cast<uint8_t>(1u << (chip + 2));
    bool was_selected = !(before & select);
    bool selected = !(after & select);
    // The register is cleared before the clock step, so a change that selects a chip and raises
    // the clock together shifts the first bit into an empty register.
    if (selected && !was_selected) {
      shift_[chip] = 0;
      bits_[chip] = 0;
    }
    if (selected && clock_rises) {
      // The mask keeps only the last ten bits clocked in; twelve clocks leave bits 3 to 12.
      shift_[chip] = static_cast<uint16_t>(((shift_[chip] << 1) | ((after >> 1) & 1)) & 0x3FF);
      ++bits_[chip];
    }
    // For the word 0x2A5, channel 2 gets the value 0xA5. A deselect after fewer than ten bits
    // stores nothing.
    if (was_selected && !selected && bits_[chip] >= 10) {
      pots_[chip][(shift_[chip] >> 8) & 0x03] = static_cast<uint8_t>(shift_[chip] & 0xFF);
      bits_[chip] = 0;
    }
  }
}

}  // namespace sim
