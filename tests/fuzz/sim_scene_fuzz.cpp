// The simulator's scene-file reader on any text: it fails with a message
// naming the place, or gives a scene that the instrument model then runs
// through a short session (tuning, sweeps in both bands, every analog
// channel, a play and record, time far on) without a fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/instrument.h"
#include "sim/scene_reader.h"

namespace {

// What the program sends: select a channel, sweep with one- and two-byte
// points, read every channel, play and record a block. Nothing writes the
// EEPROM (commands 13 and 33).
const std::vector<std::vector<uint8_t>> kSession = {
    {2, 0},
    {24, 0x13, 0x88, 0x00, 0x00},                                // PLL word
    {20, 0x00, 0x40, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x20, 40, 4},  // 32 one-byte points of DDS 4
    {29, 0x13, 0x88, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x10, 20},  // 16 two-byte PLL points
    {2, 1}, {1}, {2, 2}, {1}, {2, 3}, {1}, {2, 4}, {1}, {2, 5}, {4, 16},
    {128, 142, 0, 1, 0},                                          // play and record a block
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Scene scene;
  std::string error;
  if (!sim::ReadSceneText({reinterpret_cast<const char*>(data), size}, "scene", &scene, &error)) {
    if (error.rfind("scene:", 0) != 0) std::abort();
    return 0;
  }
  // The EEPROM file the scene names is read (whatever is there), but the
  // session never writes the EEPROM: no file is ever written.
  scene.timing = 1;
  sim::Instrument instrument(scene);
  const uint8_t highBand[2] = {0x61, 0x00};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& packet : kSession) instrument.ParOut(packet.data(), static_cast<uint32_t>(packet.size()));
    std::vector<uint8_t> replies(1 << 16);
    instrument.ParIn(replies.data(), 1);
    instrument.I2cWrite(0x21, highBand, 1);
    instrument.Clock().Advance(1e6);
    instrument.TakeWait();
  }
  return 0;
}
