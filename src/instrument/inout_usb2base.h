#pragma once

#include <atomic>
#include <cstdint>

// Binding of the instrument's USB interface library and thin wrappers over
// its entry points. The binding is process-wide: one instrument object at a
// time binds it on creation and frees it on destruction.

// Loads "usb2.dll" and looks up its entry points. When the library does not
// load, shows "Usb2Dll could not be opened" (caption "Error") and returns
// false; a missing entry point is not reported (its wrapper fails instead).
bool BindUsbLibrary();
// Frees the library; every wrapper fails from then on.
void UnbindUsbLibrary();

// The lowest level of the instrument object. Each wrapper hands the device
// index first, returns the library's byte result as a bool, and fails
// without a call when the library lacks the entry point.
//
// The object holds no lock: callers off the main thread hold DeviceLock
// around each operation. The I2C error latch is atomic because the main
// thread may poll the probe while a worker runs.
class USB2Base {
 public:
  // Binds the library.
  explicit USB2Base(std::uint8_t deviceIndex);
  // Unbinds the library.
  ~USB2Base();
  USB2Base(const USB2Base&) = delete;
  USB2Base& operator=(const USB2Base&) = delete;

  bool Init();
  // True while the library reports the instrument's device present.
  bool IsPresent();
  // pin = port * 8 + bit.
  bool SetPinDirection(std::uint8_t port, std::uint8_t bit, std::uint8_t direction);
  bool SetPortDirection(std::uint8_t port, std::uint8_t mask);
  bool SetPinState(std::uint8_t port, std::uint8_t bit, std::uint8_t state);

  // I2C transfers to a 7-bit address. A transfer the library reports as
  // failed latches the address and returns IsPresent(): a chip that does
  // not acknowledge counts as success while the instrument is connected.
  bool I2CWriteByte(std::uint8_t address, std::uint8_t value);
  // No out pointer: failure without a call.
  bool I2CReadByte(std::uint8_t address, std::uint8_t* value);
  // No data or count 0: failure without a call.
  bool I2CWriteBytes(std::uint8_t address, const std::uint8_t* data, std::uint16_t count);
  // Writes the byte 0 (its result ignored), then reads one byte.
  bool I2CReadFromStart(std::uint8_t address, std::uint8_t* value);

  // Parallel transfers that carry the PIC protocol.
  bool ParInit(std::uint8_t mode);
  bool ParOut(const std::uint8_t* data, std::uint32_t count);
  bool ParIn(std::uint8_t* data, std::uint32_t count);
  bool ParSetTimeout(std::uint16_t timeout);
  // The library's last error number, unchanged (0 without the entry point).
  std::uint8_t GetError();

  // The latched address in its 8-bit bus form (address * 2; 0 = none);
  // clears the latch.
  std::uint8_t TakeI2CError();

  // Port 0 bit 0: direction 1, state 0, state 1, direction 0.
  bool InitSerialLines();
  // Clocks the 10 low bits of high * 256 + low, most significant first, into
  // serial chip 0 to 5 over port 2 (bit 0 clock, bit 1 data, bit chip + 2
  // chip select, active low). Other chips are refused without a pin call.
  bool WriteSerialWord(std::uint8_t chip, std::uint8_t high, std::uint8_t low);

  const std::uint8_t DeviceIndex;
  // 7-bit address of the last I2C transfer that failed; 0 when none.
  std::atomic<std::uint8_t> I2CErrorAddress{0};

 private:
  bool I2CResult(std::uint8_t address, std::uint8_t libraryResult);
};
