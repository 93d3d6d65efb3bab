/*
 * Splits the command byte stream into packets, carrying a partly received packet and the 128
 * prefix state across Feed calls. PacketLength gives each command's total size, sometimes only
 * once a length byte has arrived. DropPartial discards an unfinished packet.
 */
#include "pic_parser.h"

namespace sim {

long PicParser::PacketLength(const std::vector<uint8_t>& head, bool extended) {
  const uint8_t command = head[0];
  if (extended) {
    switch (command) {
      case 130: case 138: return 1;
      case 132: case 136: case 137: case 142: return 4;
      case 143: return 5;
      case 131: case 139: case 140:
        // Block writes carry 256 bytes per block after a 4-byte header, so head[2] = 2 gives 516;
        // until head[2] arrives the length is 0.
        return head.size() < 3 ? 0 : 4 + 256L * head[2];
      default: return -1;
    }
  }
  switch (command) {
    case 1: case 5: case 19: return 1;
    case 2: case 4: case 14: case 32: return 2;
    case 33: return 3;
    case 11: return 4;
    case 17: case 24: return 5;
    case 18: return 6;
    case 12: return 11;
    case 20: case 23: case 29: case 30: return 12;
    case 13: return 20;
    default: return -1;
  }
}

void PicParser::Feed(const uint8_t* data, size_t count, std::vector<PicPacket>* packets) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = data[i];
    if (partial_.empty()) {
      if (byte == 128) {
        extended_ = true;
        continue;
      }
      partial_.push_back(byte);
      expected_ = PacketLength(partial_, extended_);
      // A skipped byte also clears the 128 prefix, so a 128 followed by a standard command drops
      // that command.
      if (expected_ < 0) {  // unknown: skip the byte
        partial_.clear();
        extended_ = false;
        continue;
      }
    } else {
      partial_.push_back(byte);
      if (expected_ == 0) expected_ = PacketLength(partial_, extended_);
    }
    // One-byte commands complete here on their first byte.
    if (expected_ > 0 && static_cast<long>(partial_.size()) == expected_) {
      packets->push_back(PicPacket{std::move(partial_)});
      partial_.clear();
      expected_ = 0;
      extended_ = false;
    }
  }
}

bool PicParser::DropPartial() {
  bool had = !partial_.empty();
  partial_.clear();
  expected_ = 0;
  extended_ = false;
  return had;
}

void PicParser::Reset() { DropPartial(); }

}  // namespace sim
