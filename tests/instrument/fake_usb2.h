#pragma once

#include <cstdint>

// Control interface of the recording stand-in for the instrument's USB
// library (built as libusb2.so beside the test binaries). It records every
// call with its bytes and answers from scripted replies.

enum FakeUsbEntry : std::int32_t {
  FakeUsbInit,
  FakeUsbDevicePresent,
  FakeUsbGetError,
  FakeUsbI2CWriteByte,
  FakeUsbI2CReadByte,
  FakeUsbI2CWriteBytes,
  FakeUsbParInit,
  FakeUsbParOut,
  FakeUsbParIn,
  FakeUsbParSetTimeout,
  FakeUsbSetIODir,
  FakeUsbSetIOState,
  FakeUsbSetPortDir,
};

// One recorded call. `first` and `second` are the arguments after the device
// (pin and state, port and mask, I2C address, mode, time-out, transfer
// count); the bytes are those sent, or those delivered by a read.
struct FakeUsbCall {
  std::int32_t entry;
  std::uint32_t device;
  std::uint32_t first;
  std::uint32_t second;
  std::uint32_t byteCount;
  std::uint8_t result;
};

extern "C" {
// Forgets the record and every script; the device is present, every chip
// acknowledges.
void FakeUsbReset();
void FakeUsbSetPresent(int present);
// Bytes that the following UsbParIn calls deliver in order. A read that
// asks for more bytes than are queued fails (a time-out) and takes none.
void FakeUsbQueueParIn(const std::uint8_t* data, std::uint32_t count);
// Bytes that the following UsbI2CReadByte calls deliver (0 when none).
void FakeUsbQueueI2CRead(std::uint8_t value);
// Transfers to this 7-bit address are not acknowledged (result 0).
void FakeUsbSetNak(std::uint8_t address, int nak);
void FakeUsbSetError(std::uint8_t error);
// After `calls` more calls the device is unplugged: every call fails and
// the device is reported absent. Negative: never.
void FakeUsbUnplugAfter(std::int32_t calls);
std::int32_t FakeUsbCallCount();
// Copies call `index`; false when there is none.
int FakeUsbGetCall(std::int32_t index, FakeUsbCall* call);
// Copies up to `capacity` bytes of call `index`; returns how many it has.
std::uint32_t FakeUsbGetCallBytes(std::int32_t index, std::uint8_t* out, std::uint32_t capacity);
}
