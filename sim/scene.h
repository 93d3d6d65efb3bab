#pragma once
// What a scene file describes: the radio scene, the instrument's true
// oscillator errors and readings, the probe's position script, the timing
// and the faults switched on from the start.

#include <cmath>
#include <string>
#include <vector>

namespace sim {

enum class TransmitterKind { Carrier, Digital, Bug, Broadcast };

struct Transmitter {
  std::string name;
  double frequency = 0;       // Hz (VLF transmitters: the VLF frequency)
  double level_db = 30;       // above the floor, input 1, attenuator 0
  TransmitterKind kind = TransmitterKind::Carrier;
  bool vlf = false;
  double input_db[3] = {0, -3, -8};  // gain of inputs 1, 2, 3
  double start = 0;           // scene seconds
  double stop = -1;           // negative: never stops
  double repeat = 0;          // > 0: the start/stop window recurs with this period
  double harmonic_db = NAN;   // 2nd harmonic relative to the fundamental; NAN: none
  double burst_period = 4.615e-3;  // digital: frame length, s
  double duty = 0.125;             // digital: share of the frame on the air
  double audio_gain = 1.0;         // bug: pick-up of the room sound
  int switched = -1;               // SimSwitchTransmitter: 1 on, 0 off, -1 the schedule

  bool ActiveAt(double t) const {
    if (switched >= 0) return switched != 0;
    if (repeat > 0) t = std::fmod(t, repeat);
    return t >= start && (stop < 0 || t < stop);
  }
};

struct ProbeScript {
  std::string source;   // transmitter that the probe approaches ("" none)
  double period = 20;   // seconds of one approach and retreat
  double far_db = -30;  // source level change at the far end of the path
};

struct FaultSettings {
  bool unplugged = false;
  double unplug_at_time = -1;   // scene seconds; negative: never
  long unplug_after_calls = 0;  // 0: never
  std::vector<int> silent_chips;
  bool probe_absent = false;
  bool key_pressed = false;
  bool headphones = false;
  bool low_supply = false;
  bool over_temperature = false;
  bool eeprom_blank = false;
  int detuned_filter = 0;       // switched filter 1..4 off centre by half its bandwidth; 0 none
  int low_current = -1;         // 0x77 source code whose current reads a quarter; -1 none
  int mute_channel = -1;        // analog channel 0..6 whose readings get no reply; -1 none
  bool parin_timeout = false;
  bool stall_timeouts = false;  // a read that times out first waits until this is off
  int refused_command = 0;      // PIC command whose packets UsbParOut refuses; 0 none
  int unreadable_slot = -1;     // filter slot that command 14 does not answer; -1 none
  int usb_error = 0;
};

struct Scene {
  std::string source_name;  // file path or "<default>"
  int timing = -1;          // -1 not given, 0 real time, 1 instant
  double time_scale = 1.0;
  unsigned long long seed = 1;
  double floor_noise_db = 0.7;
  double clock_error = 0;       // Hz, of the 80 MHz DDS clock
  double reference_error = 0;   // Hz, of the 400 MHz reference
  double low_oscillator_error = 0;   // Hz, extra on DDS 1's clock at its low setting
  double high_oscillator_error = 0;  // Hz, extra on DDS 1's clock at its high setting
  double lo_feedthrough_db = 45;   // first LO seen at 0 Hz, after the attenuator
  double vlf_feedthrough_db = 26;  // VLF oscillator seen at 0 Hz
  double test_signal_db = 32.5;    // DDS 2/3 test generators at the IF filters
  double attenuator_step_db = 1.0;  // what one attenuator step takes off every signal
  int supply = 172;             // supply byte (x 1.22 = tenths of a volt, roughly)
  double temperature_a = 38;    // degrees C (power module)
  double temperature_b = 34;    // degrees C (main board)
  double echo_delay_ms = 8;     // room bug: speaker to bug to demodulator
  double speaker_coupling = 0.35;
  std::string eeprom_file;      // empty: beside the library
  std::vector<Transmitter> transmitters;
  ProbeScript probe;
  FaultSettings faults;
};

}  // namespace sim
