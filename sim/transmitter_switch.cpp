// Transmitters switched on and off by the control API: a change in the room
// between two measurements (for example two fingerprints).

#include "instrument.h"

namespace sim {

bool Instrument::SwitchTransmitter(const std::string& name, int state) {
  for (Transmitter& transmitter : scene_.transmitters) {
    if (transmitter.name != name) continue;
    transmitter.switched = state < 0 ? -1 : (state != 0 ? 1 : 0);
    return true;
  }
  return false;
}

}  // namespace sim
