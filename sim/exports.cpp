// The instrument library's entry points.

#include "c_boundary.h"
#include "device.h"
#include "usb2.h"

using sim::Device;
using sim::Instrument;
using sim::Shielded;

namespace {
// This is the only device number that is answered; any other number makes every DeviceCall return
// 0.
constexpr uint8_t kDevice = 0;

uint8_t Result(bool ok) { return ok ? 1 : 0; }

// One counted call of the device; 0 for another device number, a failed
// call or anything thrown inside.
template <typename F>
uint8_t DeviceCall(const char* entry, uint8_t device, F&& f) {
  if (device != kDevice) return 0;
  // The bool that Device::Get().Call(f) returns becomes 1 or 0 through Result.
  return Shielded(entry, uint8_t{0}, [&] { return Result(Device::Get().Call(f)); });
}

// It returns true itself, so an entry built on it only reports whether the device number and Call
// succeed.
bool Nothing(Instrument&) { return true; }
}  // namespace

extern "C" {

uint8_t UsbInit(uint8_t device) { return DeviceCall(__func__, device, Nothing); }

uint8_t UsbDevicePresent(uint8_t device) { return DeviceCall(__func__, device, Nothing); }

uint8_t UsbGetError(void) {
  // Takes no device number and goes through Control instead of Call. It returns the instrument's
  // error code, not a 1/0 result.
  return Shielded(__func__, uint8_t{0}, [] { return Device::Get().Control([](Instrument& i) { return i.LastError(); }); });
}

uint8_t UsbI2CWriteByte(uint8_t device, uint8_t address, uint8_t value) {
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.I2cWrite(address, &value, 1); });
}

uint8_t UsbI2CReadByte(uint8_t device, uint8_t address, uint8_t* value) {
  // A null output pointer fails before DeviceCall is reached, so the device is not touched.
  if (value == nullptr) return 0;
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.I2cRead(address, value); });
}

uint8_t UsbI2CWriteBytes(uint8_t device, uint8_t address, uint16_t count, const uint8_t* data) {
  // Null data is accepted only with a count of 0, where nothing is read from it.
  if (data == nullptr && count > 0) return 0;
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.I2cWrite(address, data, count); });
}

// The mode is not used; the call only reaches the device through Nothing.
uint8_t UsbParInit(uint8_t device, uint8_t mode) { return DeviceCall(__func__, device, Nothing); }

uint8_t UsbParOut(uint8_t device, const uint8_t* data, uint32_t count) {
  if (data == nullptr && count > 0) return 0;
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.ParOut(data, count); });
}

uint8_t UsbParIn(uint8_t device, uint8_t* data, uint32_t count) {
  if (data == nullptr && count > 0) return 0;
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.ParIn(data, count); });
}

uint8_t UsbParSetTimeout(uint8_t device, uint16_t timeout) {
  return DeviceCall(__func__, device, [&](Instrument& i) {
    // The timeout is stored for later ParIn reads, and storing it always succeeds.
    i.SetTimeout(timeout);
    return true;
  });
}

uint8_t UsbSetIODir(uint8_t device, uint8_t pin, uint8_t direction) {
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.Port().SetDirection(pin, direction); });
}

uint8_t UsbSetIOState(uint8_t device, uint8_t pin, uint8_t state) {
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.Port().SetState(pin, state); });
}

uint8_t UsbSetPortDir(uint8_t device, uint8_t port, uint8_t mask) {
  return DeviceCall(__func__, device, [&](Instrument& i) { return i.Port().SetPortDirection(port, mask); });
}

}  // extern "C"
