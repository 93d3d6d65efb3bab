#pragma once
// One simulated instrument: everything the program can reach through the
// library's entry points, over the scene. Not thread-safe by itself: the
// library's entry points hold one mutex around every call (device.h).
// Operations that take time on the instrument add it to Wait(), which the
// caller sleeps outside the lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eeprom.h"
#include "i2c_devices.h"
#include "oscillators.h"
#include "pic_parser.h"
#include "radio_scene.h"
#include "scene.h"
#include "serial_port.h"
#include "sim_clock.h"
#include "sound_memory.h"

struct SimState;

namespace sim {

class Instrument {
 public:
  explicit Instrument(Scene scene);

  // Scene and control.
  void SetScene(Scene scene);  // keeps the instrument state, restarts the clock
  const Scene& CurrentScene() const { return scene_; }
  void ResetState();
  bool SetFault(const std::string& name, double value);
  SimClock& Clock() { return clock_; }
  void SetProbePosition(double p) { radio_.SetProbeOverride(p); }
  // Puts the named transmitter on (1) or off (0) the air, or back on its
  // schedule (-1); false when the scene has no transmitter of that name.
  bool SwitchTransmitter(const std::string& name, int state);
  bool SetEepromFile(const std::string& path, std::string* error);
  const Eeprom& EepromContents() const { return eeprom_; }
  void FillState(SimState* state) const;

  // Entry points (true = success). Each counts as one call.
  bool BeginCall();  // counts the call; false when the device is gone
  bool Present() const;
  uint8_t LastError() const { return static_cast<uint8_t>(faults_.usb_error); }
  bool I2cWrite(uint8_t address, const uint8_t* data, size_t count);
  bool I2cRead(uint8_t address, uint8_t* value);
  bool ParOut(const uint8_t* data, uint32_t count);
  bool ParIn(uint8_t* data, uint32_t count);
  void SetTimeout(uint16_t ms) { timeout_ms_ = ms; }
  SerialPort& Port() { return port_; }

  double TakeWait();
  // Whether a read of this call timed out.
  bool TakeTimedOut();
  bool StallsTimeouts() const { return faults_.stall_timeouts; }
  // Play-and-record commands served so far.
  uint32_t Plays() const { return plays_; }

 private:
  // PIC commands.
  void Execute(const PicPacket& packet);
  void ExecuteSweep(const PicPacket& packet);
  void ExecuteBlocks(const PicPacket& packet);
  void ExecutePlayRecord(const PicPacket& packet);
  void Reply(const uint8_t* data, size_t count);
  void ReplyByte(uint8_t b) { Reply(&b, 1); }

  // Receiver and analog channels.
  ReceiverState Receiver(const Oscillators& osc) const;
  uint8_t DetectorByte(int path, double t, uint64_t key) const;
  uint8_t AnalogByte(int channel, double t, uint64_t key) const;
  uint8_t MuxReading() const;
  uint8_t ProbeByte(double t, uint64_t key) const;

  // Sound.
  std::vector<double> PlayedSamples(int bank, int first_block, size_t count) const;
  void RecordDemodulated(int part, int first_block, const std::vector<double>& played,
                         size_t count);
  void RecordMicrophone(int part, int first_block, const std::vector<double>& played, size_t count);

  void ApplyConditions();
  void FormatEeprom();
  std::string DefaultEepromPath() const;

  Scene scene_;
  FaultSettings faults_;
  SimClock clock_;
  RadioScene radio_;
  Oscillators osc_;
  I2cDevices i2c_;
  SerialPort port_;
  SoundMemory sound_;
  Eeprom eeprom_;
  PicParser parser_;

  std::vector<uint8_t> replies_;
  size_t reply_read_ = 0;
  uint8_t analog_channel_ = 0;
  uint16_t timeout_ms_ = 1000;
  uint8_t command17_[4] = {0, 0, 0, 0};
  double wait_ = 0;
  bool timed_out_ = false;
  uint64_t calls_ = 0;
  uint64_t sweeps_ = 0;
  uint64_t sweep_points_ = 0;
  uint32_t eeprom_writes_ = 0;
  uint32_t slot_writes_ = 0;
  uint32_t plays_ = 0;
  bool gone_ = false;  // latched once the device was unplugged by a fault
};

}  // namespace sim
