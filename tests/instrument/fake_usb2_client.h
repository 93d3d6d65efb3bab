#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/instrument/fake_usb2.h"

namespace platform {
class DynamicLibrary;
}

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct UsbCall {
  FakeUsbEntry entry;
  std::uint32_t first;
  std::uint32_t second;
  Bytes bytes;
  bool ok;
};

struct I2CWrite {
  std::uint8_t address;
  Bytes bytes;
  friend bool operator==(const I2CWrite&, const I2CWrite&) = default;
};

// The tests' handle on the recording library: the same loaded copy that the
// instrument object binds ("usb2.dll" from the test binary's folder).
class FakeUsb {
 public:
  // Loads the library and resets it.
  FakeUsb();
  ~FakeUsb();

  void Reset();
  void SetPresent(bool present);
  void QueueParIn(const Bytes& bytes);
  void QueueI2CRead(std::uint8_t value);
  void SetNak(std::uint8_t address, bool nak);
  void SetError(std::uint8_t error);
  void UnplugAfter(int calls);

  std::vector<UsbCall> Calls() const;
  std::vector<UsbCall> Calls(FakeUsbEntry entry) const;
  // The packets of every UsbParOut call, in order.
  std::vector<Bytes> ParOutPackets() const;
  // Every I2C write, single bytes and byte strings alike, in order.
  std::vector<I2CWrite> I2CWrites() const;
  // The bytes written to one address, one entry per write.
  std::vector<Bytes> I2CWritesTo(std::uint8_t address) const;
  // The pin states set, as (pin, state) pairs.
  std::vector<std::pair<int, int>> PinStates() const;

 private:
  std::unique_ptr<platform::DynamicLibrary> library_;
};

// Bytes of a hexadecimal or decimal list, for readable expectations.
Bytes MakeBytes(std::initializer_list<int> values);
std::string HexText(const Bytes& bytes);

}  // namespace testsupport
