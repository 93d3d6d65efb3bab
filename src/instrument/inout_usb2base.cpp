/*
 * Loads the vendor USB library at run time into one file-level table of entry points that every
 * USB2Base shares, and wraps each entry for this object's device index. Every wrapper checks its
 * entry for null, so an unbound library makes calls return false or 0. A nonzero library result
 * counts as success. Failed I2C calls record the failing address for TakeI2CError. Serial words
 * are clocked out bit by bit through single-pin state changes on port 2.
 */
#include "src/instrument/inout_usb2base.h"

#include <memory>

#include "platform/core/dynamic_library.h"
#include "platform/ui/message_box.h"
#include "src/instrument/usb2_api.h"

namespace {

// The bound library and its entry points. Written only by Bind/Unbind, which
// run while no other thread uses the instrument (creation and destruction of
// the instrument object); read by the wrappers afterwards.
struct UsbBinding {
  std::unique_ptr<platform::DynamicLibrary> library;
  UsbInitEntry* init = nullptr;
  UsbDevicePresentEntry* devicePresent = nullptr;
  UsbGetErrorEntry* getError = nullptr;
  UsbI2CWriteByteEntry* i2cWriteByte = nullptr;
  UsbI2CReadByteEntry* i2cReadByte = nullptr;
  UsbI2CWriteBytesEntry* i2cWriteBytes = nullptr;
  UsbParInitEntry* parInit = nullptr;
  UsbParOutEntry* parOut = nullptr;
  UsbParInEntry* parIn = nullptr;
  UsbParSetTimeoutEntry* parSetTimeout = nullptr;
  UsbSetIODirEntry* setIODir = nullptr;
  UsbSetIOStateEntry* setIOState = nullptr;
  UsbSetPortDirEntry* setPortDir = nullptr;
};

// There is one table for the whole process, whatever number of USB2Base objects exist.
UsbBinding Usb;

// The serial lines are on port 2: clock on bit 0, data on bit 1, and the selects for chips 0 to 5
// on bits 2 to 7. Words are 10 bits.
constexpr std::uint8_t kSerialPort = 2;
constexpr std::uint8_t kClockBit = 0;
constexpr std::uint8_t kDataBit = 1;
constexpr std::uint8_t kFirstSelectBit = 2;
constexpr std::uint8_t kSerialChips = 6;
constexpr unsigned kSerialWordBits = 10;

// Pins are numbered 8 per port, so Pin(2, 3) is 19.
std::uint8_t Pin(std::uint8_t port, std::uint8_t bit) { return static_cast<std::uint8_t>(port * 8 + bit); }

}  // namespace

bool BindUsbLibrary() {
  // Unbinding first frees any library already loaded, so a second bind does not keep two.
  UnbindUsbLibrary();
  auto library = platform::DynamicLibrary::Load("usb2.dll");
  if (library == nullptr) {
    platform::ShowMessageBox("Usb2Dll could not be opened", "Error");
    // On failure the table stays empty, so every wrapper fails.
    return false;
  }
  Usb.init = library->Entry<UsbInitEntry>("UsbInit");
  Usb.devicePresent = library->Entry<UsbDevicePresentEntry>("UsbDevicePresent");
  Usb.getError = library->Entry<UsbGetErrorEntry>("UsbGetError");
  Usb.i2cWriteByte = library->Entry<UsbI2CWriteByteEntry>("UsbI2CWriteByte");
  Usb.i2cReadByte = library->Entry<UsbI2CReadByteEntry>("UsbI2CReadByte");
  Usb.i2cWriteBytes = library->Entry<UsbI2CWriteBytesEntry>("UsbI2CWriteBytes");
  Usb.parInit = library->Entry<UsbParInitEntry>("UsbParInit");
  Usb.parOut = library->Entry<UsbParOutEntry>("UsbParOut");
  Usb.parIn = library->Entry<UsbParInEntry>("UsbParIn");
  Usb.parSetTimeout = library->Entry<UsbParSetTimeoutEntry>("UsbParSetTimeout");
  Usb.setIODir = library->Entry<UsbSetIODirEntry>("UsbSetIODir");
  Usb.setIOState = library->Entry<UsbSetIOStateEntry>("UsbSetIOState");
  Usb.setPortDir = library->Entry<UsbSetPortDirEntry>("UsbSetPortDir");
  // The library moves into the table only after its entries are read.
  Usb.library = std::move(library);
  return true;
}

// Assigning an empty table destroys the old unique_ptr, which frees the library, and nulls every
// entry.
void UnbindUsbLibrary() { Usb = UsbBinding{}; }

// The bind result is not checked; with no library, each call on this object reports failure.
USB2Base::USB2Base(std::uint8_t deviceIndex) : DeviceIndex(deviceIndex) { BindUsbLibrary(); }

USB2Base::~USB2Base() { UnbindUsbLibrary(); }

bool USB2Base::Init() { return Usb.init != nullptr && Usb.init(DeviceIndex) != 0; }

bool USB2Base::IsPresent() { return Usb.devicePresent != nullptr && Usb.devicePresent(DeviceIndex) != 0; }

bool USB2Base::SetPinDirection(std::uint8_t port, std::uint8_t bit, std::uint8_t direction) {
  return Usb.setIODir != nullptr && Usb.setIODir(DeviceIndex, Pin(port, bit), direction) != 0;
}

bool USB2Base::SetPortDirection(std::uint8_t port, std::uint8_t mask) {
  return Usb.setPortDir != nullptr && Usb.setPortDir(DeviceIndex, port, mask) != 0;
}

bool USB2Base::SetPinState(std::uint8_t port, std::uint8_t bit, std::uint8_t state) {
  return Usb.setIOState != nullptr && Usb.setIOState(DeviceIndex, Pin(port, bit), state) != 0;
}

bool USB2Base::I2CResult(std::uint8_t address, std::uint8_t libraryResult) {
  // A zero library result stores the address, and the call then returns the presence check, so a
  // still-present device reports true.
  if (libraryResult != 0) return true;
  I2CErrorAddress.store(address, std::memory_order_relaxed);
  return IsPresent();
}

bool USB2Base::I2CWriteByte(std::uint8_t address, std::uint8_t value) {
  if (Usb.i2cWriteByte == nullptr) return false;
  return I2CResult(address, Usb.i2cWriteByte(DeviceIndex, address, value));
}

bool USB2Base::I2CReadByte(std::uint8_t address, std::uint8_t* value) {
  if (value == nullptr || Usb.i2cReadByte == nullptr) return false;
  return I2CResult(address, Usb.i2cReadByte(DeviceIndex, address, value));
}

bool USB2Base::I2CWriteBytes(std::uint8_t address, const std::uint8_t* data, std::uint16_t count) {
  if (data == nullptr || count == 0 || Usb.i2cWriteBytes == nullptr) return false;
  return I2CResult(address, Usb.i2cWriteBytes(DeviceIndex, address, count, data));
}

bool USB2Base::I2CReadFromStart(std::uint8_t address, std::uint8_t* value) {
  // The write of 0 is sent first and its result is not checked; only the read decides the return
  // value.
  I2CWriteByte(address, 0);
  return I2CReadByte(address, value);
}

bool USB2Base::ParInit(std::uint8_t mode) { return Usb.parInit != nullptr && Usb.parInit(DeviceIndex, mode) != 0; }

bool USB2Base::ParOut(const std::uint8_t* data, std::uint32_t count) {
  if (data == nullptr || count == 0 || Usb.parOut == nullptr) return false;
  return Usb.parOut(DeviceIndex, data, count) != 0;
}

bool USB2Base::ParIn(std::uint8_t* data, std::uint32_t count) {
  if (data == nullptr || count == 0 || Usb.parIn == nullptr) return false;
  return Usb.parIn(DeviceIndex, data, count) != 0;
}

bool USB2Base::ParSetTimeout(std::uint16_t timeout) {
  return Usb.parSetTimeout != nullptr && Usb.parSetTimeout(DeviceIndex, timeout) != 0;
}

// Returns 0 when no library is bound.
std::uint8_t USB2Base::GetError() { return Usb.getError != nullptr ? Usb.getError() : 0; }

std::uint8_t USB2Base::TakeI2CError() {
  // Returns the recorded address doubled and clears it to 0, for example 0x50 gives 0xA0. With no
  // failure since the last call it returns 0.
  return static_cast<std::uint8_t>(I2CErrorAddress.exchange(0, std::memory_order_relaxed) * 2);
}

bool USB2Base::InitSerialLines() {
  // Pin 0 of port 0 is set by SetPinDirection to 1, driven 0 then 1, and set back to 0, stopping
  // at the first failed step.
  return SetPinDirection(0, 0, 1) && SetPinState(0, 0, 0) && SetPinState(0, 0, 1) && SetPinDirection(0, 0, 0);
}

bool USB2Base::WriteSerialWord(std::uint8_t chip, std::uint8_t high, std::uint8_t low) {
  if (chip >= kSerialChips) return false;
  const auto select = static_cast<std::uint8_t>(chip + kFirstSelectBit);
  if (!SetPinState(kSerialPort, select, 0)) return false;
  // Only the low 10 bits are sent, most significant first, so high contributes just its low 2
  // bits. For example, high 0x03 and low 0xFF send ten 1s.
  const unsigned word = high * 256u + low;
  for (unsigned mask = 1u << (kSerialWordBits - 1); mask != 0; mask >>= 1) {
    const std::uint8_t bit = (word & mask) != 0 ? 1 : 0;
    // Each bit is put on the data line, then the clock goes high and low. A failure returns at
    // once and leaves the select line low.
    if (!SetPinState(kSerialPort, kDataBit, bit) || !SetPinState(kSerialPort, kClockBit, 1) ||
        !SetPinState(kSerialPort, kClockBit, 0)) {
      return false;
    }
  }
  return SetPinState(kSerialPort, select, 1);
}
