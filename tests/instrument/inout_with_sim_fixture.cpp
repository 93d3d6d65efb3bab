#include "tests/instrument/inout_with_sim_fixture.h"

#include <algorithm>
#include <cmath>

namespace withsim {

namespace {

// The spectrum view's 10 MHz window: 1000 steps of 10 kHz of the sweep
// path's second oscillator (DDS 4) from 22.3 MHz on the 80 MHz clock.
constexpr std::uint16_t kWindowPoints = 1000;
constexpr double kWindowStart = 22.3e6;
constexpr double kWindowStep = 1e4;
constexpr double kDdsClock = 8e7;
constexpr std::uint8_t kSweepPathMode = 4;
// Mirrored, point 0 receives the centre minus this.
constexpr double kWindowLowEdge = 4.99e6;

constexpr std::uint8_t kLinkParallelMode = 8;
constexpr std::uint8_t kSweepPathFilterSwitch = 0x22;
constexpr std::uint8_t kControlExpander = 0x74;
constexpr std::uint8_t kViewFilter = 3;
constexpr std::uint8_t kViewVolume = 40;

}  // namespace

std::string Carrier(const std::string& name, double frequency) {
  return "[transmitter " + name + "]\nfrequency = " + std::to_string(frequency) +
         " Hz\nlevel = 30 dB\nkind = carrier\n";
}

int ArgMax(const Levels& levels) {
  return static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

bool StartSequence(IOControl& io) {
  return io.IsPresent() && io.Init() && io.SetSerialLine(true) && io.ParInit(kLinkParallelMode) &&
         io.ResetAllDds() && io.InitFrontEnd() && io.InitAudio() && io.InitControlExpander() &&
         io.SetHighBand(0, true) && io.ReadCalibration() && io.I2CWriteByte(kSweepPathFilterSwitch, 0xFF);
}

// The settling wait of the start sequence belongs to the main window; the
// simulator runs with instant timing.
LinkPoll PollLink(IOControl& io) {
  LinkPoll poll;
  if (!io.Init()) return poll;
  io.ParInit(kLinkParallelMode);  // results not used by the polling tick
  io.InitSerialLines();
  poll.started = StartSequence(io);
  std::uint16_t word = 0;
  poll.linked = io.ReadWord(&word);
  return poll;
}

bool PrepareSpectrumView(IOControl& io, double centre) {
  return io.InitSpectrumMode() && io.SetFrequency(centre) && io.SetAttenuator(0) && io.SelectIfFilter(kViewFilter) &&
         io.SetFrontEnd(true, true, true, false, false, true, true) && io.WriteExpander16(kControlExpander, 0) &&
         io.RampVolumeUp(kViewVolume);
}

bool SweepWindow(IOControl& io, Levels& levels) {
  levels.assign(kWindowPoints, 0);
  double end = 0;
  if (!io.SweepWide(kWindowPoints, 0, kWindowStart, kWindowStep, kDdsClock, kSweepPathMode, end, levels.data())) {
    return false;
  }
  std::reverse(levels.begin(), levels.end());
  return true;
}

int WindowPoint(double centre, double frequency) {
  return static_cast<int>(std::lround((frequency - centre + kWindowLowEdge) / kWindowStep));
}

}  // namespace withsim
