#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "src/instrument/inout_picbase.h"

// The clock every DDS frequency word is computed from, and the edge between
// the low band and the high band (above it) of the receiver.
inline constexpr double kDdsClock = 80e6;
inline constexpr double kBandEdge = 5e9;

// The instrument object: the modules on the I2C bus, the serial
// potentiometers, tuning of the receiver, split sweeps, the set-up sequences
// of the measuring modes, the audio processor, analog reads with the supply
// check, and the sonar probe's LED bar and display.
//
// Every operation returns false at its first failed step, and the caller
// stops there. Callers off the main thread hold DeviceLock around each
// call. The supply level and temperatures are atomic because the main
// thread shows them while the workers' supply checks refresh them.
class IOControl : public PicBase {
 public:
  explicit IOControl(std::uint8_t deviceIndex);

  // Generic expanders and registers.
  bool InitExpander8(std::uint8_t address, std::uint8_t mask = 0x80);
  bool WriteExpander8(std::uint8_t address, std::uint8_t value);
  bool InitExpander16(std::uint8_t address);
  bool WriteExpander16(std::uint8_t address, std::uint16_t word);
  bool WriteAudioRegister(std::uint8_t reg, std::uint8_t value);
  bool WritePotRegister(std::uint8_t address, bool second, std::uint8_t value);

  // Front end, attenuator, control bits and band.
  bool InitFrontEnd();
  // Bit k-1 set when flag k is false (k = 1 to 6), bit 6 set when f7 is true.
  bool SetFrontEnd(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7);
  // Writes the complement of min(step, 31).
  bool SetAttenuator(unsigned step);
  bool SetControlBits(std::uint8_t value);
  bool SelectInput1();
  bool SelectInput2();
  bool SelectInput3();
  // Switches only on change unless forced; 20 ms settling after a switch.
  bool SetHighBand(std::uint8_t high, bool force);
  // High band above 5 GHz, low band at or below.
  bool SelectBandFor(double frequency);

  // IF filters and demodulator.
  // Path 0: sweep path (0x22), path 1: audio path (0x23); code 1 is sent as 9.
  bool SetIfFilterSwitch(std::uint8_t code, std::uint8_t path);
  // Codes 0 to 4 on both switches with the matching demodulator preset;
  // other codes are refused without a write.
  bool SelectIfFilter(std::uint8_t code);
  bool SetDemodulatorPots(std::uint8_t first, std::uint8_t second);
  bool SetDemodulatorPreset(std::uint8_t code);
  // A settling pause of `milliseconds`: false when it ended early.
  using SettlePause = std::function<bool(unsigned milliseconds)>;
  // The settling pause that sleeps its whole time.
  static bool SleepFully(unsigned milliseconds);

  // VLF switch; 100 ms settling, taken by `pause`: false when the write
  // failed or the pause ended early (the switch then not settled).
  bool SetSwitch26(bool on, const SettlePause& pause = SleepFully);
  bool InitControlExpander();
  bool WriteControlExpander(std::uint16_t word);
  // Analog source selection 1 to 15 and the three flags on expander 0x77;
  // other selections are refused without a write. Stores the fields.
  bool SetDemodulator(std::uint8_t selection, bool pathA, bool pathB, bool aux);
  bool SetDemodulatorPath(bool second);
  bool SetAuxFlag(bool on);
  // Port 0 bit 1 as an output, on or off.
  bool SetSerialLine(bool on);

  // Tuning and sweeping.
  // Clamps to 0 .. 15 GHz, selects the band and tunes the local oscillator.
  bool SetFrequency(double frequency);
  // PicBase's command-12 sweep stays reachable beside the split sweep.
  using PicBase::Sweep;
  // count points from start in steps of step, one (Sweep) or two (Sweep16)
  // bytes a point into data, split at 5 GHz. Negative frequencies refused.
  // From `firstPoint` on: the count points from point firstPoint of that
  // sweep, on the same tuning words and bands as in the sweep as a whole;
  // the blocks of a sweep send the band switches the whole sweep sends.
  bool Sweep(std::uint16_t count, std::uint8_t setting, std::uint8_t* data, double step, double start,
             std::uint32_t firstPoint = 0);
  bool Sweep16(std::uint16_t count, std::uint8_t setting, std::uint8_t* data, double step, double start,
               std::uint32_t firstPoint = 0);
  // DDS 1 for the front end's oscillator at f; lets the message queue run.
  bool TuneOscillator(double clock, double frequency);
  bool TuneOscillatorLow();
  bool TuneOscillatorHigh();
  bool SetDds4(double frequency);
  bool SetDds5(double frequency);

  // Set-up sequences of the measuring modes, the VLF switch's settling
  // taken by `pause` (false when it ended early: the rest not done).
  bool InitSpectrumMode(const SettlePause& pause = SleepFully);
  bool InitSpectrumModeB(const SettlePause& pause = SleepFully);
  bool InitLowFrequencyMode(const SettlePause& pause = SleepFully);

  // Audio processor (0x40).
  bool InitAudio();
  bool SetVolume(std::uint8_t volume);
  bool SetAudioRegister5(std::uint8_t value);
  bool SetAudioRegister6(std::uint8_t value);
  // Volume steps of 2 with the message queue running after each.
  bool RampVolumeUp(std::uint8_t volume);
  // The volumes RampVolumeUp sets, in their order.
  static std::vector<std::uint8_t> RampUpVolumes(std::uint8_t volume);
  bool RampVolumeDown(std::uint8_t volume);

  // Measurements. On failure the out value is left unchanged.
  bool ReadAnalog(std::uint8_t selection, double& value);
  // Selection 14 + n, in degrees Celsius.
  bool ReadAnalogScaled(std::uint8_t n, double& value);
  // Supply byte and both temperatures, with the 80/70 hysteresis on the
  // auxiliary output; true while the supply byte is at least 135.
  bool CheckSupply();
  enum class SupplyCheck { Good, Low, Failed, Interrupted };
  // CheckSupply with its settling pauses taken by `pause`. A pause that
  // ends early ends the check there (Interrupted): the temperature is not
  // read and the channel selected before is selected again.
  SupplyCheck CheckSupply(const SettlePause& pause);
  // Measures the 400 MHz reference's deviation into ReferenceCorrection and
  // the INI (XO400_OFFSET).
  bool CalibrateReference();

  // Sonar probe's LED bar and 4-digit display. probeOk is set at entry and
  // cleared when a chip did not acknowledge.
  bool ShowBar(unsigned n, bool& probeOk);
  bool WriteDisplayData(bool& probeOk);
  bool WriteDisplayControl(bool& probeOk);
  bool StrobeDisplay(bool& probeOk);
  bool StrobeDisplayWrite(bool& probeOk);
  bool WriteDisplayChar(unsigned position, char character, bool& probeOk);
  bool ShowValue(double value, bool& probeOk);

  std::uint8_t AudioVolumeBits = 0;
  std::uint8_t HighBand = 0;
  bool DemodulatorPathA = true;
  bool DemodulatorPathB = false;
  bool AuxOutput = false;
  std::uint8_t MuxSelection = 1;
  std::uint8_t ControlBits = 0;
  std::atomic<std::uint8_t> SupplyLevel{255};
  std::atomic<double> TemperatureA{0};
  std::atomic<double> TemperatureB{0};
  std::uint8_t DisplayData = 0;
  std::uint8_t DisplayControl = 0;

 private:
  bool WriteRegisters(std::uint8_t address, std::uint8_t first, std::uint8_t second);
  bool SplitSweep(std::uint16_t count, std::uint8_t setting, std::uint8_t* data, double step, double start,
                  unsigned bytesPerPoint, std::uint32_t firstPoint);
  bool OscillatorSweep(std::uint16_t count, std::uint8_t setting, std::uint8_t* data, double oscillatorStart,
                       double oscillatorStep, unsigned bytesPerPoint, std::uint32_t firstPoint);
  bool ReadAnalogByte(std::uint8_t selection, std::uint8_t& byte);
  // The demodulator's multiplexer at `selection`, the analog channel on it.
  bool SelectAnalog(std::uint8_t selection);
  bool WriteProbeByte(std::uint8_t address, std::uint8_t value, bool& probeOk);
  bool PulseControlBit(std::uint8_t bit, bool& probeOk);
};

// The one instrument object, created and freed by the main window.
extern IOControl* Hardware;
