#pragma once

#include <cstdint>

// The entry points of the instrument's USB interface library ("usb2.dll",
// libusb2.so here), as the program calls them. Every per-device entry point
// takes the device number first and returns a byte, nonzero meaning
// success. Shared by the program and by the libraries that stand in for the
// instrument, so both sides agree on the C signatures.
extern "C" {

using UsbInitEntry = std::uint8_t(std::uint8_t device);
using UsbDevicePresentEntry = std::uint8_t(std::uint8_t device);
using UsbGetErrorEntry = std::uint8_t();
using UsbI2CWriteByteEntry = std::uint8_t(std::uint8_t device, std::uint8_t address, std::uint8_t value);
using UsbI2CReadByteEntry = std::uint8_t(std::uint8_t device, std::uint8_t address, std::uint8_t* value);
using UsbI2CWriteBytesEntry = std::uint8_t(std::uint8_t device, std::uint8_t address, std::uint16_t count,
                                           const std::uint8_t* data);
using UsbParInitEntry = std::uint8_t(std::uint8_t device, std::uint8_t mode);
using UsbParOutEntry = std::uint8_t(std::uint8_t device, const std::uint8_t* data, std::uint32_t count);
using UsbParInEntry = std::uint8_t(std::uint8_t device, std::uint8_t* data, std::uint32_t count);
using UsbParSetTimeoutEntry = std::uint8_t(std::uint8_t device, std::uint16_t timeout);
using UsbSetIODirEntry = std::uint8_t(std::uint8_t device, std::uint8_t pin, std::uint8_t direction);
using UsbSetIOStateEntry = std::uint8_t(std::uint8_t device, std::uint8_t pin, std::uint8_t state);
using UsbSetPortDirEntry = std::uint8_t(std::uint8_t device, std::uint8_t port, std::uint8_t mask);

}  // extern "C"
