// The sonar probe's LED bar (0x38 to 0x3B, active low) and its 4-digit
// display (data 0x3C, control 0x3D). A chip that does not acknowledge
// clears probeOk; only a lost link fails the operation.
#include <string>

#include "platform/core/locale_format.h"
#include "src/instrument/inout_iocontrol.h"

namespace {

constexpr std::uint8_t kFirstBarExpander = 0x38;
constexpr std::uint8_t kDisplayData = 0x3C;
constexpr std::uint8_t kDisplayControl = 0x3D;
constexpr unsigned kBarLeds = 32;
constexpr unsigned kDisplayPositions = 4;
constexpr std::uint8_t kStrobeBit = 0x08;
constexpr std::uint8_t kWriteStrobeBit = 0x04;
constexpr std::uint8_t kPositionBits = 0x03;
// Position 0 to 3 goes into the low two control bits as these codes: position 0 writes 3, position
// 3 writes 0.
constexpr std::uint8_t kPositionCodes[kDisplayPositions] = {3, 1, 2, 0};

// The value as the display shows it: "0.00" with the locale's separator,
// "+err" from 10 on, "-err" below 0.
std::string DisplayText(double value) {
  if (value >= 10) return "+err";
  // Written as !(value >= 0) so NaN also shows as -err.
  if (!(value >= 0)) return "-err";
  // Two decimals with the locale's separator: 3.14159 gives 3.14.
  return platform::FixedToText(value, 2);
}

}  // namespace

bool IOControl::WriteProbeByte(std::uint8_t address, std::uint8_t value, bool& probeOk) {
  // Clears any earlier error so only this write's acknowledgement decides probeOk.
  TakeI2CError();
  const bool ok = I2CWriteByte(address, value);
  if (TakeI2CError() != 0) probeOk = false;
  // A missing acknowledgement clears probeOk, but the return value is the write's own result.
  return ok;
}

bool IOControl::ShowBar(unsigned n, bool& probeOk) {
  probeOk = true;
  std::uint32_t mask = 0;
  // n of 32 and above are handled apart because shifting by 32 is undefined: exactly 32 lights all
  // LEDs, more lights none; below 32 the low n bits are lit, n = 10 giving 0x3FF.
  if (n >= kBarLeds) {
    mask = n == kBarLeds ? 0xFFFFFFFFu : 0;
  } else {
    mask = (1u << n) - 1;
  }
  bool ok = true;
  for (unsigned i = 0; i < 4; ++i) {
    // Active low, 8 LEDs an expander, 0x38 taking the lowest byte: n = 10 writes 0x00, 0xFC, 0xFF,
    // 0xFF.
    const auto bits = static_cast<std::uint8_t>(~(mask >> (8 * i)));
    ok = WriteProbeByte(static_cast<std::uint8_t>(kFirstBarExpander + i), bits, probeOk);
    // Stops at the first chip that does not acknowledge; the chips after it keep their old bits.
    if (!ok || !probeOk) break;
  }
  return ok;
}

bool IOControl::WriteDisplayData(bool& probeOk) {
  probeOk = true;
  return WriteProbeByte(kDisplayData, DisplayData, probeOk);
}

bool IOControl::WriteDisplayControl(bool& probeOk) {
  probeOk = true;
  return WriteProbeByte(kDisplayControl, DisplayControl, probeOk);
}

bool IOControl::PulseControlBit(std::uint8_t bit, bool& probeOk) {
  probeOk = true;
  // Bit low, then high again. If the low write is not acknowledged the pulse ends there, returning
  // true with the bit left cleared in DisplayControl.
  DisplayControl = static_cast<std::uint8_t>(DisplayControl & ~bit);
  if (!WriteProbeByte(kDisplayControl, DisplayControl, probeOk)) return false;
  if (!probeOk) return true;
  DisplayControl = static_cast<std::uint8_t>(DisplayControl | bit);
  return WriteProbeByte(kDisplayControl, DisplayControl, probeOk);
}

bool IOControl::StrobeDisplay(bool& probeOk) { return PulseControlBit(kStrobeBit, probeOk); }

bool IOControl::StrobeDisplayWrite(bool& probeOk) { return PulseControlBit(kWriteStrobeBit, probeOk); }

bool IOControl::WriteDisplayChar(unsigned position, char character, bool& probeOk) {
  probeOk = true;
  // Positions 4 and above are ignored and count as success.
  if (position >= kDisplayPositions) return true;
  DisplayData = static_cast<std::uint8_t>(character);
  if (!WriteDisplayData(probeOk)) return false;
  if (!probeOk) return true;
  // Only the position bits change here; they reach the chip through the two control writes of the
  // strobe.
  DisplayControl = static_cast<std::uint8_t>((DisplayControl & ~kPositionBits) | kPositionCodes[position]);
  return StrobeDisplayWrite(probeOk);
}

bool IOControl::ShowValue(double value, bool& probeOk) {
  probeOk = true;
  const std::string text = DisplayText(value);
  bool ok = true;
  // Shorter text writes fewer positions; a chip that does not acknowledge ends the loop.
  for (unsigned position = 0; position < kDisplayPositions && position < text.size(); ++position) {
    ok = WriteDisplayChar(position, text[position], probeOk);
    if (!ok || !probeOk) break;
  }
  return ok;
}
