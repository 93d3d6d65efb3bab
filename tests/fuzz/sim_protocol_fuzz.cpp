// The simulated instrument driven as the program and the tests drive it,
// on any stream of operations: bytes to UsbParOut (in pieces of any size),
// reads of any length through UsbParIn, I2C writes, and the control API's
// time steps and fault switches with any value. Each input starts from the
// default scene with instant timing; it ends once the instrument has spent
// 2 s of modelled time (some 40000 sweep points, or failed reads), so that
// no input runs sweeps without end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim/default_scene.h"
#include "sim/instrument.h"
#include "sim/scene_reader.h"

namespace {

constexpr double kBusySecondsPerInput = 2.0;

const char* const kFaults[] = {"unplugged",  "unplug_at_time", "unplug_after_calls", "silent_chip",
                               "probe_absent", "key_pressed",  "headphones",         "low_supply",
                               "over_temperature", "eeprom_blank", "parin_timeout", "usb_error"};

sim::Scene DefaultSceneInstant() {
  sim::Scene scene;
  std::string error;
  sim::ReadSceneText(sim::kDefaultSceneText, "default scene", &scene, &error);
  scene.timing = 1;
  scene.eeprom_file.clear();  // the EEPROM in memory: no files written
  return scene;
}

// Reads the stream front to back; past its end every byte is 0.
class Stream {
 public:
  Stream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Any double, from eight bytes as they lie in memory.
  double Double() {
    uint8_t bytes[sizeof(double)];
    for (uint8_t& b : bytes) b = Byte();
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  // Up to `count` bytes (fewer at the end).
  std::vector<uint8_t> Bytes(size_t count) {
    count = std::min(count, size_ - std::min(pos_, size_));
    std::vector<uint8_t> part(data_ + pos_, data_ + pos_ + count);
    pos_ += count;
    return part;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const sim::Scene scene = DefaultSceneInstant();
  sim::Instrument instrument(scene);
  instrument.SetTimeout(10);  // ms: a failed read costs little of the budget
  Stream stream(data, size);
  while (!stream.AtEnd() && instrument.Clock().Spent() < kBusySecondsPerInput) {
    instrument.BeginCall();
    switch (stream.Byte() % 5) {
      case 0: {  // a piece of the byte stream: the commands it completes run
        const std::vector<uint8_t> piece = stream.Bytes(stream.Byte());
        instrument.ParOut(piece.data(), static_cast<uint32_t>(piece.size()));
        break;
      }
      case 1: {  // a read of replies
        std::vector<uint8_t> reply(stream.Byte());
        instrument.ParIn(reply.data(), static_cast<uint32_t>(reply.size()));
        break;
      }
      case 2: {  // an I2C write: address, then its bytes
        const uint8_t address = stream.Byte() & 0x7F;
        const std::vector<uint8_t> bytes = stream.Bytes(stream.Byte() % 8);
        instrument.I2cWrite(address, bytes.data(), bytes.size());
        break;
      }
      case 3:  // time passing (SimAdvanceTime)
        instrument.Clock().Advance(stream.Double());
        break;
      default: {  // a fault switched (SimSetFault)
        const char* fault = kFaults[stream.Byte() % std::size(kFaults)];
        instrument.SetFault(fault, stream.Double());
        break;
      }
    }
    instrument.TakeWait();
  }
  return 0;
}
