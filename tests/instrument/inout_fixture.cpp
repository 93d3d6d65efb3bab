/*
 * Turns the fake USB library's recorded traffic into forms the instrument tests can compare. The
 * first function rebuilds the serial words clocked into chips from port-2 pin changes; the second
 * renders each recorded call as one short text line.
 */
#include "tests/instrument/inout_fixture.h"

#include <cstdio>

namespace testsupport {

std::vector<SerialWord> DecodeSerialWords(const std::vector<std::pair<int, int>>& pinStates) {
  // Pins from 16 up are port 2: bit 0 is the clock, bit 1 the data line, and bits 2 and above each
  // select one chip.
  constexpr int kPort2 = 16;
  std::vector<SerialWord> words;
  int selected = -1;
  int data = 0;
  int word = 0;
  for (const auto& [pin, state] : pinStates) {
    if (pin < kPort2) continue;
    const int bit = pin - kPort2;
    // A select going low starts a word for chip bit−2. The same select going high ends it, and the
    // 16 bits clocked in split into a high byte and a low byte, so 0x03FF becomes {chip, 3, 255}.
    if (bit >= 2) {
      if (state == 0) {
        selected = bit - 2;
        word = 0;
      } else if (selected == bit - 2) {
        words.push_back({selected, word >> 8, word & 0xFF});
        selected = -1;
      }
    } else if (bit == 1) {
      data = state;
    } else if (bit == 0 && state == 1 && selected >= 0) {
      word = (word << 1) | data;
    }
  }
  return words;
}

std::vector<std::string> Trace(const FakeUsb& usb) {
  std::vector<std::string> lines;
  char head[32];
  for (const auto& call : usb.Calls()) {
    switch (call.entry) {
      case FakeUsbParOut:
        lines.push_back("par " + HexText(call.bytes));
        break;
      case FakeUsbParIn:
        lines.push_back("in " + std::to_string(call.first));
        break;
      case FakeUsbI2CWriteByte:
      case FakeUsbI2CWriteBytes:
        std::snprintf(head, sizeof head, "i2c %02X: ", call.first);
        lines.push_back(head + HexText(call.bytes));
        break;
      case FakeUsbI2CReadByte:
        std::snprintf(head, sizeof head, "read %02X", call.first);
        lines.push_back(head);
        break;
      case FakeUsbSetIOState:
        lines.push_back("pin " + std::to_string(call.first) + "=" + std::to_string(call.second));
        break;
      case FakeUsbSetIODir:
        lines.push_back("dir " + std::to_string(call.first) + "=" + std::to_string(call.second));
        break;
      case FakeUsbDevicePresent:
        lines.push_back("present");
        break;
      // Any other entry is shown by its number, so unexpected calls still appear in a trace
      // comparison.
      default:
        lines.push_back("call " + std::to_string(call.entry));
        break;
    }
  }
  return lines;
}

}  // namespace testsupport
