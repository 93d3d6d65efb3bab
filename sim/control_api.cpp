// The control API for tests and tools.

#include <cstring>
#include <string>

#include "device.h"
#include "scene_reader.h"
#include "usb2.h"

using sim::Device;
using sim::Instrument;

namespace {

void CopyMessage(const std::string& text, char* message, int size) {
  if (message == nullptr || size <= 0) return;
  std::strncpy(message, text.c_str(), static_cast<size_t>(size) - 1);
  message[size - 1] = '\0';
}

}  // namespace

extern "C" {

int SimLoadScene(const char* path, char* message, int message_size) {
  sim::Scene scene;
  std::string error;
  if (path == nullptr || !sim::ReadSceneFile(path, &scene, &error)) {
    CopyMessage(path == nullptr ? "no scene file given" : error, message, message_size);
    return 0;
  }
  CopyMessage("", message, message_size);
  return Device::Get().LoadScene(std::move(scene)) ? 1 : 0;
}

int SimLoadSceneText(const char* text, const char* name, char* message, int message_size) {
  sim::Scene scene;
  std::string error;
  if (text == nullptr || !sim::ReadSceneText(text, name ? name : "<text>", &scene, &error)) {
    CopyMessage(text == nullptr ? "no scene text given" : error, message, message_size);
    return 0;
  }
  CopyMessage("", message, message_size);
  return Device::Get().LoadScene(std::move(scene)) ? 1 : 0;
}

void SimReset(void) {
  Device::Get().LoadScene(Device::DefaultScene());
  Device::Get().Control([](Instrument& i) {
    i.ResetState();
    return 0;
  });
}

int SimSetFault(const char* name, double value) {
  if (name == nullptr) return 0;
  return Device::Get().Control([&](Instrument& i) { return i.SetFault(name, value) ? 1 : 0; });
}

void SimSetInstant(int instant) {
  Device::Get().Control([&](Instrument& i) {
    i.Clock().SetInstant(instant != 0);
    return 0;
  });
}

double SimAdvanceTime(double seconds) {
  return Device::Get().Control([&](Instrument& i) { return i.Clock().Advance(seconds); });
}

double SimSceneTime(void) {
  return Device::Get().Control([](Instrument& i) { return i.Clock().Now(); });
}

void SimSetProbePosition(double position) {
  Device::Get().Control([&](Instrument& i) {
    i.SetProbePosition(position);
    return 0;
  });
}

int SimSetEepromFile(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  return Device::Get().Control([&](Instrument& i) {
    std::string error;
    return i.SetEepromFile(path, &error) ? 1 : 0;
  });
}

void SimReadEeprom(uint8_t* bytes256) {
  if (bytes256 == nullptr) return;
  Device::Get().Control([&](Instrument& i) {
    std::memcpy(bytes256, i.EepromContents().Bytes().data(), sim::kEepromSize);
    return 0;
  });
}

void SimGetState(SimState* state) {
  if (state == nullptr) return;
  Device::Get().Control([&](Instrument& i) {
    i.FillState(state);
    return 0;
  });
}

}  // extern "C"
