#pragma once
// The chips on the instrument's I2C bus as the program writes and reads
// them: attenuator and key port (0x20), control expander (0x21), IF filter
// switches (0x22, 0x23), video module (0x24), VLF switch (0x26), probe and
// demodulator potentiometer pairs (0x2C, 0x2D), the probe's LED bar and
// display (0x38 to 0x3D), sound processor (0x40), front-end port (0x70) and
// the 16-bit expanders 0x74 and 0x77. A chip that is missing (the probe's
// while it is unplugged) or silenced does not acknowledge.

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>

namespace sim {

class I2cDevices {
 public:
  I2cDevices() { Reset(); }
  void Reset();

  bool Write(uint8_t address, const uint8_t* data, size_t count);
  bool Read(uint8_t address, uint8_t* value);

  // Conditions outside the program's control.
  bool probe_present = true;
  bool key_pressed = false;
  bool headphones = false;
  std::set<int> silent;

  // Decoded state.
  int AttenuatorStep() const { return static_cast<uint8_t>(~attenuator_) & 0x1F; }
  uint8_t ControlBits() const { return control_bits_; }
  bool HighBand() const { return (control_bits_ & 0x61) == 0x61; }
  int Input() const;  // 0..2 for inputs 1..3
  uint8_t FilterSwitch(int path) const { return filter_switch_[path]; }
  bool VlfOn() const { return vlf_switch_ == 127; }
  uint8_t Volume() const { return audio_[0] & 0x3F; }
  uint8_t FrontEndOutputs() const { return front_end_[1]; }
  uint16_t ControlWord() const { return control_word_; }
  uint8_t MuxCode() const { return static_cast<uint8_t>(mux_word_ & 0xFF); }
  uint8_t MuxFlags() const { return static_cast<uint8_t>(mux_word_ >> 8); }
  uint8_t ProbePot(int i) const { return probe_pot_[i]; }
  uint8_t DemodPot(int i) const { return demod_pot_[i]; }
  int LitLeds() const;
  const std::array<char, 4>& DisplayText() const { return display_; }

 private:
  bool Acknowledges(uint8_t address) const;
  static bool IsProbeChip(uint8_t address);
  void WriteDisplayControl(uint8_t value);

  uint8_t attenuator_ = 0xFF;
  uint8_t control_bits_ = 0;
  uint8_t filter_switch_[2] = {0xFF, 0xFF};
  uint8_t module24_ = 0;
  uint8_t vlf_switch_ = 0xFF;
  uint8_t probe_pot_[2] = {0, 0};
  uint8_t demod_pot_[2] = {0, 0};
  std::array<uint8_t, 4> leds_{};
  uint8_t display_data_ = 0;
  uint8_t display_control_ = 0;
  std::array<char, 4> display_{};
  std::array<uint8_t, 8> audio_{};
  std::array<uint8_t, 4> front_end_{};
  uint8_t front_end_pointer_ = 0;
  uint16_t control_word_ = 0;
  uint16_t mux_word_ = 0;
  std::array<uint8_t, 128> last_written_{};
};

}  // namespace sim
