#pragma once
// The library's port pins. Port 2 carries the bit-banged serial line of the
// six quad potentiometers (bit 0 clock, bit 1 data, bits 2 to 7 the chip
// selects, active low): a 10-bit word, most significant bit first, clocked
// on the rising edge, is taken when the chip select rises again (high two
// bits the channel, low eight bits the value). Port 0 bit 1 is the serial
// line switch.

#include <array>
#include <cstdint>

namespace sim {

class SerialPort {
 public:
  SerialPort() { Reset(); }
  void Reset();

  bool SetDirection(uint8_t pin, uint8_t output);
  bool SetPortDirection(uint8_t port, uint8_t mask);
  bool SetState(uint8_t pin, uint8_t state);

  uint8_t Pot(int chip, int channel) const { return pots_[chip][channel]; }
  bool SerialLine() const { return (state_[0] & 0x02) != 0; }

 private:
  void OnPort2Change(uint8_t before, uint8_t after);

  static constexpr int kPorts = 4;
  std::array<uint8_t, kPorts> direction_{};
  std::array<uint8_t, kPorts> state_{};
  std::array<std::array<uint8_t, 4>, 6> pots_{};
  std::array<uint16_t, 6> shift_{};
  std::array<int, 6> bits_{};
};

}  // namespace sim
