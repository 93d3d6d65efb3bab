// The PIC commands: decoding of each packet and its reply.

#include <algorithm>

#include "instrument.h"
#include "noise.h"

namespace sim {

namespace {

constexpr double kCommandSeconds = 0.1e-3;
constexpr double kSampleSeconds = 20e-6;
constexpr uint8_t kFirmwareA[2] = {0x02, 0x15};
constexpr uint8_t kFirmwareB[2] = {0x01, 0x07};
constexpr uint8_t kWord138[2] = {0x00, 0x2A};

// Packs bytes big-endian starting at p[at], so 0x12 0x34 0x56 gives 0x123456.
uint32_t BigEndian(const std::vector<uint8_t>& p, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[at + i];
  return v;
}

}  // namespace

void Instrument::Execute(const PicPacket& packet) {
  const std::vector<uint8_t>& p = packet.bytes;
  // Every packet costs 0.1 ms before it is decoded, including packets that get no reply.
  wait_ += clock_.Spend(kCommandSeconds);
  switch (packet.Command()) {
    case 1:
      // A muted channel answers nothing, so the program sees a missing reply rather than a wrong
      // value.
      if (analog_channel_ == faults_.mute_channel) break;
      ReplyByte(AnalogByte(analog_channel_, clock_.Now(), MixBits(calls_)));
      break;
    case 2:
      if (p[1] <= 6) analog_channel_ = p[1];
      break;
    case 4: {
      if (analog_channel_ == faults_.mute_channel) break;
      // p[1] is the sample count, 0 to 255, and the samples are taken 20 µs apart, so 100 samples
      // add 2 ms.
      std::vector<uint8_t> samples(p[1]);
      const double t0 = clock_.Now();
      for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = AnalogByte(analog_channel_, t0 + i * kSampleSeconds, MixBits(calls_) ^ i);
      wait_ += clock_.Spend(kSampleSeconds * static_cast<double>(samples.size()));
      Reply(samples.data(), samples.size());
      break;
    }
    case 5:
      Reply(kFirmwareA, 2);
      break;
    case 11:
      // Bytes 1 and 2 hold the 16-bit word and byte 3 the DDS; a word for a bad index is dropped
      // without a reply.
      osc_.WriteDdsWord(p[3], static_cast<uint16_t>((p[1] << 8) | p[2]));
      break;
    case 12:
    case 20:
    case 23:
    case 29:
    case 30:
      ExecuteSweep(packet);
      break;
    case 13:
      eeprom_.WriteSlot(p[1], p.data() + 2);
      ++slot_writes_;
      break;
    case 14: {
      uint8_t slot[kFilterSlotSize];
      // A slot is answered only when it is not the faulted slot and the EEPROM read succeeds;
      // otherwise there is no reply at all.
      if (p[1] != faults_.unreadable_slot && eeprom_.ReadSlot(p[1], slot)) Reply(slot, sizeof(slot));
      break;
    }
    case 17:
      std::copy(p.begin() + 1, p.end(), command17_);
      break;
    case 18:
      if (p[1] == 4) osc_.SetPllWord(BigEndian(p, 2, 4));
      break;
    case 19:
      break;
    case 24:
      osc_.SetPllWord(BigEndian(p, 1, 4));
      break;
    case 32:
      ReplyByte(eeprom_.Read(p[1]));
      break;
    case 33:
      eeprom_.Write(p[1], p[2]);
      ++eeprom_writes_;
      wait_ += clock_.Spend(5e-3);  // EEPROM write cycle
      break;
    case 130:
      Reply(kFirmwareB, 2);
      break;
    case 138:
      Reply(kWord138, 2);
      break;
    case 131:
    case 132:
    case 136:
    case 137:
    case 139:
    case 140:
      ExecuteBlocks(packet);
      break;
    case 142:
    case 143:
      ExecutePlayRecord(packet);
      break;
    default:
      break;
  }
}

void Instrument::ExecuteBlocks(const PicPacket& packet) {
  const std::vector<uint8_t>& p = packet.bytes;
  // The packet holds the first block, the block count and the bank, and block writes carry their
  // data from byte 4.
  const int first = p[1];
  const int blocks = p[2];
  const int bank = p[3] & (kMemoryBanks - 1);
  MemoryArea area = MemoryArea::Sound;
  bool write = false;
  switch (packet.Command()) {
    case 131: write = true; break;
    case 139: area = MemoryArea::Ad0; write = true; break;
    case 140: area = MemoryArea::Ad1; write = true; break;
    case 136: area = MemoryArea::Ad0; break;
    case 137: area = MemoryArea::Ad1; break;
    default: break;
  }
  const size_t bytes = static_cast<size_t>(blocks) * kBlockBytes;
  if (write) {
    sound_.Write(area, bank, first, p.data() + 4, blocks);
  } else {
    std::vector<uint8_t> out(bytes);
    sound_.Read(area, bank, first, out.data(), blocks);
    Reply(out.data(), out.size());
  }
  // Transfers cost 1 µs per byte in both directions.
  wait_ += clock_.Spend(1e-6 * static_cast<double>(bytes));
}

void Instrument::ExecuteSweep(const PicPacket& packet) {
  const std::vector<uint8_t>& p = packet.bytes;
  const uint8_t command = packet.Command();
  // Commands 23 and 29 sweep the PLL, while 12, 20 and 30 sweep a DDS; 29 and 30 return two bytes
  // per point.
  const bool pll = command == 23 || command == 29;
  const bool two_bytes = command == 29 || command == 30;
  const uint32_t start = BigEndian(p, 1, 4);
  uint32_t step = 0;
  uint32_t count = 0;
  uint8_t setting = 0;
  int dds = -1;
  // Command 12 has a 3-byte step and a 1-byte count; 20 and 30 widen the count to two bytes; 23
  // and 29 also use a 4-byte step and have no DDS byte.
  if (command == 12) {
    step = BigEndian(p, 5, 3);
    count = p[8];
    setting = p[9];
    dds = p[10];
  } else if (pll) {
    step = BigEndian(p, 5, 4);
    count = BigEndian(p, 9, 2);
    setting = p[11];
  } else {
    step = BigEndian(p, 5, 3);
    count = BigEndian(p, 8, 2);
    setting = p[10];
    dds = p[11];
  }
  if (!pll && (dds < 0 || dds >= kDdsCount)) return;  // no such DDS: no answer

  // Two-byte points hold the detector's minimum and maximum over a dwell
  // that the setting byte lengthens; one-byte points are single readings.
  const double dwell = two_bytes ? std::max(1, static_cast<int>(setting)) * 0.25e-3 : 0.0;
  // One-byte points take 50 µs on a DDS and 150 µs on the PLL. Two-byte points take the dwell, so
  // a setting of 0 or 1 gives 0.25 ms and a setting of 4 gives 1 ms.
  const double point_seconds = two_bytes ? dwell : (pll ? 150e-6 : 50e-6);
  const double t0 = clock_.Now();
  const uint64_t sweep_key = MixBits(++sweeps_ ^ scene_.seed);
  const int channel = analog_channel_;

  std::vector<uint8_t> out(static_cast<size_t>(count) * (two_bytes ? 2 : 1));
  Oscillators scratch = osc_;  // the firmware restores the swept oscillator
  for (uint32_t i = 0; i < count; ++i) {
    // Words wrap modulo 2^32, and SetDdsWord keeps only 28 bits of a DDS word.
    const uint32_t word = start + i * step;
    if (pll) scratch.SetPllWord(word);
    else scratch.SetDdsWord(dds, word);
    const double t = t0 + i * point_seconds;
    // Each point XORs a distinct value into the sweep key, so each point draws its own floor
    // noise.
    const uint64_t key = sweep_key ^ (static_cast<uint64_t>(i) << 1);
    // Channels above 1 are analog inputs, not detectors, so both bytes of a two-byte point get the
    // same reading.
    if (channel > 1) {
      uint8_t b = AnalogByte(channel, t, key);
      if (two_bytes) out[2 * i] = out[2 * i + 1] = b;
      else out[i] = b;
      continue;
    }
    const ReceiverState rx = Receiver(scratch);
    if (!two_bytes) {
      out[i] = RadioScene::ToByte(radio_.Power(rx, channel, t, BurstView::Instant, 0, key));
      continue;
    }
    uint8_t low = RadioScene::ToByte(radio_.Power(rx, channel, t, BurstView::WindowMin, dwell, key));
    uint8_t high =
        RadioScene::ToByte(radio_.Power(rx, channel, t, BurstView::WindowMax, dwell, key ^ 0xA5A5));
    // The two readings use different noise keys, so the floor alone could put low above high;
    // ordering them keeps the minimum first.
    out[2 * i] = std::min(low, high);
    out[2 * i + 1] = std::max(low, high);
  }
  Reply(out.data(), out.size());
  sweep_points_ += count;
  // The sweep's time is spent after the reply is built, as count times point time; for example,
  // 200 one-byte DDS points take 10 ms.
  wait_ += clock_.Spend(point_seconds * count);
}

}  // namespace sim
