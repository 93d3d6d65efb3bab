#pragma once
// Frames the byte stream of UsbParOut into PIC packets. Packets may come
// split over several transfers or several in one transfer. Commands 130 to
// 143 must follow the byte 128; unknown command bytes are skipped, as the
// firmware skips them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

struct PicPacket {
  std::vector<uint8_t> bytes;  // command byte first, data blocks included
  uint8_t Command() const { return bytes[0]; }
};

class PicParser {
 public:
  void Feed(const uint8_t* data, size_t count, std::vector<PicPacket>* packets);
  // The firmware's receive time-out: a packet still incomplete when the
  // program reads is thrown away.
  bool DropPartial();
  void Reset();

  // Packet length for a command, given the bytes received so far; 0 while
  // the length is not yet known, -1 for an unknown command.
  static long PacketLength(const std::vector<uint8_t>& head, bool extended);

 private:
  std::vector<uint8_t> partial_;
  long expected_ = 0;
  bool extended_ = false;
};

}  // namespace sim
