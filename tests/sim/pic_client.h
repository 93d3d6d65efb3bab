#pragma once
// The program's side of the wire, written from the protocol's arithmetic:
// packets, tuning words and the module writes that the tests need. Kept
// independent of the program's own instrument code.

#include <cstdint>
#include <vector>

#include "tests/sim/sim_library.h"

namespace simtest {

class PicClient {
 public:
  explicit PicClient(SimLibrary& lib) : lib_(lib) {}

  // Corrections the words are computed with (Hz).
  double dds_clock_correction = 0;
  double reference_correction = 0;
  double low_oscillator_correction = 0;
  double high_oscillator_correction = 0;

  bool Send(const std::vector<uint8_t>& packet);
  bool SendExtended(const std::vector<uint8_t>& packet);  // 128 first
  bool Read(uint8_t* out, uint32_t count);
  std::vector<uint8_t> ReadBytes(uint32_t count, bool* ok);

  bool I2cWrite(uint8_t address, std::vector<uint8_t> bytes);
  bool I2cRead(uint8_t address, uint8_t* value);

  // Tuning words (truncated, as the program computes them).
  uint32_t DdsWord(double f) const;
  uint32_t PllWord(double f) const;
  // The DDS word over 80 MHz + the DDS clock correction + extra (the second
  // oscillator's own correction for DDS 1).
  bool SetDds(int dds, double f, double extra_correction = 0);
  bool ResetDds(int dds);
  bool SetPll(double lo);
  bool SelectChannel(int channel);

  // Module set-up as the program's spectrum mode does it.
  bool SetControlBits(uint8_t bits);
  bool SetHighBand(bool high);
  bool SelectIfFilter(int code);
  bool SetAttenuator(int step);
  bool SetVolume(int v);
  bool InitSpectrumMode();
  // Tunes the first LO so that the receive centre is f (band by f).
  bool SetFrequency(double f);
  bool ReadCalibration();

  // Sweeps. Commands 12, 20 and 30 sweep the named DDS; 23 and 29 the PLL.
  std::vector<uint8_t> SweepDds(uint8_t command, int count, uint8_t setting, double start,
                                double step, int dds, bool* ok);
  std::vector<uint8_t> SweepPll(uint8_t command, int count, uint8_t setting, double lo_start,
                                double lo_step, bool* ok);
  // The 10 MHz window around the tuned frequency: 1000 points of 10 kHz from
  // 22.3 MHz on DDS 4, mirrored so that point 0 is the lowest frequency.
  std::vector<uint8_t> Sweep10Mhz(bool* ok);
  // A receive-frequency sweep split at 5 GHz as the program splits it.
  std::vector<uint8_t> SweepReceive(double start, double step, int count, bool* ok);

 private:
  SimLibrary& lib_;
  uint8_t control_bits_ = 0;
  int high_band_ = -1;
};

int ArgMax(const std::vector<uint8_t>& levels);

}  // namespace simtest
