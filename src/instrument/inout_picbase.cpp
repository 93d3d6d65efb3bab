/*
 * Implements the short commands of the microcontroller protocol and a shared stopwatch. Each
 * command is one packet from Send, which makes one ParOut, and any reply is read by ParIn.
 * Commands 130 and up go through SendExtended, which first sends a lone 128. Multi-byte replies
 * are put together high byte first.
 */
#include "src/instrument/inout_picbase.h"

#include "platform/core/clock.h"

namespace {

constexpr std::uint8_t kHighestAnalogChannel = 6;

// Reads two bytes as one big-endian word, for example {0x12, 0x34} gives 0x1234 (4660).
std::uint16_t BigEndianWord(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] * 256 + bytes[1]);
}

}  // namespace

PicBase::PicBase(std::uint8_t deviceIndex)
    : USB2Base(deviceIndex), CounterFrequency(platform::PerformanceFrequency()) {}

bool PicBase::ReadByte(std::uint8_t* out) {
  if (out == nullptr) return false;
  return Send(1) && ParIn(out, 1);
}

bool PicBase::SelectChannel(std::uint8_t channel) {
  if (channel > kHighestAnalogChannel) return false;
  // The channel is stored before the transfer, so it stays recorded even when Send fails.
  AnalogChannel = channel;
  return Send(2, channel);
}

bool PicBase::ReadBytes(std::uint8_t n, std::uint8_t* out) {
  if (n == 0 || out == nullptr) return false;
  return Send(4, n) && ParIn(out, n);
}

bool PicBase::ReadWord(std::uint16_t* out) {
  if (out == nullptr) return false;
  std::uint8_t reply[2];
  if (!Send(5) || !ParIn(reply, sizeof reply)) return false;
  *out = BigEndianWord(reply);
  return true;
}

bool PicBase::WriteDdsWord(std::uint8_t high, std::uint8_t low, std::uint8_t dds) { return Send(11, high, low, dds); }

bool PicBase::StoreFilterSlot(std::uint8_t slot, const FilterRecord& record) {
  // The packet holds the command, the slot and the first kFilterSlotBytes bytes of the record's
  // memory, and goes out in one transfer.
  std::uint8_t packet[2 + kFilterSlotBytes] = {13, slot};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  for (unsigned i = 0; i < kFilterSlotBytes; ++i) packet[2 + i] = bytes[i];
  return ParOut(packet, sizeof packet);
}

bool PicBase::ReadFilterSlot(std::uint8_t slot, FilterRecord& record) {
  // The reply is read into a local buffer first, so a failed transfer leaves the record untouched.
  std::uint8_t reply[kFilterSlotBytes];
  if (!Send(14, slot) || !ParIn(reply, sizeof reply)) return false;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
  for (unsigned i = 0; i < kFilterSlotBytes; ++i) bytes[i] = reply[i];
  return true;
}

bool PicBase::SendCommand17(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth) {
  return Send(17, first, second, third, fourth);
}

bool PicBase::SendCommand18(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth,
                            std::uint8_t fifth) {
  return Send(18, first, second, third, fourth, fifth);
}

bool PicBase::Command19() { return Send(19); }

// Command 19 goes first, and 17 is sent only if it succeeded.
bool PicBase::Initialize() { return Command19() && SendCommand17(1, 0, 4, 0); }

bool PicBase::ReadVersion(std::uint16_t* out) {
  if (out == nullptr) return false;
  std::uint8_t high = 0;
  std::uint8_t low = 0;
  // High and low bytes arrive in two separate one-byte transfers, in that order.
  if (!SendExtended(130) || !ParIn(&high, 1) || !ParIn(&low, 1)) return false;
  *out = static_cast<std::uint16_t>(high * 256 + low);
  return true;
}

bool PicBase::ReadWord138(std::uint16_t* out) {
  if (out == nullptr) return false;
  std::uint8_t reply[2];
  if (!SendExtended(138) || !ParIn(reply, sizeof reply)) return false;
  *out = BigEndianWord(reply);
  return true;
}

bool PicBase::SetValue142(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
  std::uint8_t ignored = 0;
  // The one-byte reply is read and dropped, but the call still fails if it does not arrive.
  return SendExtended(142, first, second, third) && ParIn(&ignored, 1);
}

bool PicBase::SetValue143(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth) {
  std::uint8_t ignored = 0;
  return SendExtended(143, first, second, third, fourth) && ParIn(&ignored, 1);
}

void PicBase::StartTimer() { StartCount.store(platform::PerformanceCounter(), std::memory_order_relaxed); }

double PicBase::ElapsedSeconds() {
  const std::int64_t stop = platform::PerformanceCounter();
  StopCount.store(stop, std::memory_order_relaxed);
  // Counts divided by counts per second give seconds; for example, 25,000,000 counts at 10,000,000
  // per second give 2.5 s. The relaxed atomics keep each value whole but do not order other
  // memory.
  return static_cast<double>(stop - StartCount.load(std::memory_order_relaxed)) /
         static_cast<double>(CounterFrequency);
}
