#pragma once
// The simulated instrument's library interface: the 13 entry points of the
// instrument's USB library (libusb2.so, loaded by name) and the control API
// with which tests and tools steer the simulation.
//
// Every per-device entry point takes the device number (0) first and returns
// a byte, nonzero meaning success. Transfer counts of UsbParOut and UsbParIn
// are 32-bit so that a two-byte sweep of 65535 points fits in one call.

#include <stdint.h>

#if defined(__GNUC__)
#define USB2_EXPORT __attribute__((visibility("default")))
#else
#define USB2_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- Entry points of the instrument library ----
USB2_EXPORT uint8_t UsbInit(uint8_t device);
USB2_EXPORT uint8_t UsbDevicePresent(uint8_t device);
USB2_EXPORT uint8_t UsbGetError(void);
USB2_EXPORT uint8_t UsbI2CWriteByte(uint8_t device, uint8_t address, uint8_t value);
USB2_EXPORT uint8_t UsbI2CReadByte(uint8_t device, uint8_t address, uint8_t* value);
USB2_EXPORT uint8_t UsbI2CWriteBytes(uint8_t device, uint8_t address, uint16_t count,
                                     const uint8_t* data);
USB2_EXPORT uint8_t UsbParInit(uint8_t device, uint8_t mode);
USB2_EXPORT uint8_t UsbParOut(uint8_t device, const uint8_t* data, uint32_t count);
USB2_EXPORT uint8_t UsbParIn(uint8_t device, uint8_t* data, uint32_t count);
USB2_EXPORT uint8_t UsbParSetTimeout(uint8_t device, uint16_t timeout);
USB2_EXPORT uint8_t UsbSetIODir(uint8_t device, uint8_t pin, uint8_t direction);
USB2_EXPORT uint8_t UsbSetIOState(uint8_t device, uint8_t pin, uint8_t state);
USB2_EXPORT uint8_t UsbSetPortDir(uint8_t device, uint8_t port, uint8_t mask);

// ---- Control API ----

// Loads a scene file (INI text, keys in sim/README.md). On failure returns 0,
// keeps the previous scene and writes "file:line: key 'k': reason" into
// message (when given). The instrument state (oscillators, switches, sound
// memories) is kept, the EEPROM is read again from its file, pending
// replies and half-received packets are dropped and the scene clock
// restarts at 0.
USB2_EXPORT int SimLoadScene(const char* path, char* message, int message_size);
// The same from text; name stands for the file in messages.
USB2_EXPORT int SimLoadSceneText(const char* text, const char* name, char* message,
                                 int message_size);
// Back to the built-in default scene, faults cleared, state reset.
USB2_EXPORT void SimReset(void);

// Switches a fault by name (see sim/README.md, section [faults]); returns 0
// for an unknown name or a value the fault cannot take (not finite, or out
// of its range). For "silent_chip" the value is the 7-bit address to
// silence (a negative value un-silences every chip).
USB2_EXPORT int SimSetFault(const char* name, double value);

// Timing: 1 = instant (scene time advances by the modelled durations only),
// 0 = real time.
USB2_EXPORT void SimSetInstant(int instant);
// Moves the scene clock on (instant timing) and returns the new scene time.
// A step that is not a positive number, or would take the clock beyond the
// largest finite time, leaves it where it is.
USB2_EXPORT double SimAdvanceTime(double seconds);
USB2_EXPORT double SimSceneTime(void);
// Seconds (real time) until the call that is playing and recording a sound
// now answers; 0 when no play-and-record is in progress.
USB2_EXPORT double SimPlayRemaining(void);

// The sonar probe's position: 0 far from its source, 1 at it; a negative
// value goes back to the scene's position script; NaN is ignored.
USB2_EXPORT void SimSetProbePosition(double position);

// A change in the room: puts the scene's transmitter `name` on the air
// (state 1) or off it (0) from now on, or back on its start/stop schedule
// (-1). Returns 0 when the scene has no transmitter of that name. Loading a
// scene clears every switch.
USB2_EXPORT int SimSwitchTransmitter(const char* name, int state);

// Where the EEPROM and filter slots are kept; the file is read at once
// (missing: a fresh EEPROM) and written atomically on every change.
USB2_EXPORT int SimSetEepromFile(const char* path);
// Copies the 256 EEPROM bytes.
USB2_EXPORT void SimReadEeprom(uint8_t* bytes256);

// Recorded instrument state.
typedef struct SimState {
  double receive_frequency;    // RF (or VLF) frequency at the centre of the sweep path
  double demod_frequency;      // frequency the audio path is tuned to
  double dds_frequency[6];     // true output of each DDS, Hz (0 while reset)
  double pll_frequency;        // true reference-derived PLL output, Hz
  uint32_t pll_word;
  uint8_t high_band;           // 1 = above 5 GHz multiplier
  uint8_t input;               // 1, 2 or 3
  uint8_t attenuator_step;     // 0..31
  uint8_t filter_code[2];      // IF filter of the sweep path (0) and audio path (1), 0..4
  uint8_t vlf_on;
  uint8_t volume;              // audio register 0, 0..63
  uint8_t front_end_outputs;   // 0x70 register 1
  uint8_t mux_code;            // low byte of 0x77
  uint8_t mux_flags;           // high byte of 0x77
  uint16_t control_word;       // 0x74
  uint8_t analog_channel;
  uint8_t led_count;           // lit LEDs of the probe bar
  char display_text[5];        // the probe's four characters
  uint8_t probe_pot[2];        // 0x2C: sensitivity, clock
  uint8_t demod_pot[2];        // 0x2D
  uint8_t serial_pot[6][4];    // bit-banged quad potentiometers
  uint8_t serial_line;         // port 0 bit 1
  uint32_t plays;              // play-and-record commands served
  uint32_t calls;              // entry point calls so far
  uint32_t sweep_points;       // points answered by sweep commands (12, 20, 23, 29, 30) so far
  uint32_t eeprom_writes;      // EEPROM bytes written (command 33) so far
  uint32_t slot_writes;        // filter slots stored (command 13) so far
  uint32_t stalled_calls;      // calls waiting now on the stall_timeouts fault
} SimState;

USB2_EXPORT void SimGetState(SimState* state);

#ifdef __cplusplus
}
#endif
