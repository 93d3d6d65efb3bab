#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/instrument/inout.h"
#include "tests/instrument/fake_usb2_client.h"

namespace testsupport {

// A fresh recording library and a fresh instrument object bound to it.
class InoutTest : public ::testing::Test {
 protected:
  FakeUsb usb;
  IOControl io{0};
};

// One serial word clocked into a potentiometer chip.
struct SerialWord {
  int chip;
  int high;
  int low;
  friend bool operator==(const SerialWord&, const SerialWord&) = default;
};
// Decodes the serial words from the port-2 pin states that were set.
std::vector<SerialWord> DecodeSerialWords(const std::vector<std::pair<int, int>>& pinStates);

// The calls as short lines, for sequence checks: "par 02 00",
// "i2c 20: FF", "in 1", "pin 17=1", "dir 1=1", "present".
std::vector<std::string> Trace(const FakeUsb& usb);

}  // namespace testsupport
