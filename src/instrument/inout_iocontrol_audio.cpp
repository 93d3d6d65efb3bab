// The audio processor at 0x40: volume, filters and the volume ramps.
#include <algorithm>

#include "platform/core/main_thread.h"
#include "src/instrument/inout_iocontrol.h"

namespace {

constexpr std::uint8_t kVolumeRegister = 0;
constexpr std::uint8_t kSecondVolumeRegister = 2;
constexpr std::uint8_t kLowPassRegister = 5;
constexpr std::uint8_t kHighPassRegister = 6;
constexpr std::uint8_t kToneRegister = 7;
// SetVolume keeps only the top two bits of AudioVolumeBits and puts volume/4 in the low six:
// volume 255 gives 63.
constexpr std::uint8_t kKeptVolumeBits = 0xC0;
constexpr int kRampStep = 2;

}  // namespace

bool IOControl::InitAudio() {
  // Clearing the kept bits here means later volumes write only volume/4.
  AudioVolumeBits = 0;
  return WriteAudioRegister(kVolumeRegister, 0) && WriteAudioRegister(kToneRegister, 0) &&
         WriteAudioRegister(kSecondVolumeRegister, 63) && SetAudioRegister5(128) && SetAudioRegister6(128);
}

bool IOControl::SetVolume(std::uint8_t volume) {
  // Both volume registers get the same byte; volume 100 with no kept bits writes 25.
  AudioVolumeBits = static_cast<std::uint8_t>((AudioVolumeBits & kKeptVolumeBits) | (volume >> 2));
  return WriteAudioRegister(kVolumeRegister, AudioVolumeBits) &&
         WriteAudioRegister(kSecondVolumeRegister, AudioVolumeBits);
}

bool IOControl::SetAudioRegister5(std::uint8_t value) {
  // An eighth of the value, at least 4: 128 writes 16, 20 writes 4. Register 6 below uses the same
  // rule with a floor of 8.
  return WriteAudioRegister(kLowPassRegister, std::max<std::uint8_t>(4, value >> 3));
}

bool IOControl::SetAudioRegister6(std::uint8_t value) {
  return WriteAudioRegister(kHighPassRegister, std::max<std::uint8_t>(8, value >> 3));
}

std::vector<std::uint8_t> IOControl::RampUpVolumes(std::uint8_t volume) {
  std::vector<std::uint8_t> volumes;
  // Steps of 2 from 0, then the volume itself: 5 gives 0, 2, 4, 5, and an even volume appears
  // twice, 4 giving 0, 2, 4, 4. The int counter lets 255 end the loop.
  for (int v = 0; v <= volume; v += kRampStep) volumes.push_back(static_cast<std::uint8_t>(v));
  volumes.push_back(volume);
  return volumes;
}

bool IOControl::RampVolumeUp(std::uint8_t volume) {
  const std::vector<std::uint8_t> volumes = RampUpVolumes(volume);
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    if (!SetVolume(volumes[i])) return false;
    // The message queue runs between steps, not after the last one.
    if (i + 1 < volumes.size()) platform::ProcessMessages();
  }
  return true;
}

bool IOControl::RampVolumeDown(std::uint8_t volume) {
  // Counts down in steps of 2 with an int so it cannot wrap, then always ends at 0: 5 gives 5, 3,
  // 1, 0.
  for (int v = volume; v >= 0; v -= kRampStep) {
    if (!SetVolume(static_cast<std::uint8_t>(v))) return false;
    platform::ProcessMessages();
  }
  return SetVolume(0);
}
