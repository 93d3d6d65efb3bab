// The control API for tests and tools.

#include <cmath>
#include <cstring>
#include <string>

#include "c_boundary.h"
#include "device.h"
#include "scene_reader.h"
#include "usb2.h"

using sim::Device;
using sim::Instrument;
using sim::Shielded;

namespace {

// Copies at most size - 1 characters and always terminates: with size 4, "error" becomes "err". A
// null buffer or a size of zero or less is left untouched.
void CopyMessage(const std::string& text, char* message, int size) {
  if (message == nullptr || size <= 0) return;
  std::strncpy(message, text.c_str(), static_cast<size_t>(size) - 1);
  message[size - 1] = '\0';
}

// Loads a scene that `read` fills in, or reports why it could not.
template <typename Read>
int LoadWith(Read&& read, char* message, int message_size) {
  // The read callback fills the scene and the error text; on failure the error goes to the caller
  // and 0 is returned.
  sim::Scene scene;
  std::string error;
  if (!read(&scene, &error)) {
    CopyMessage(error, message, message_size);
    return 0;
  }
  // Cleared before the device applies the scene, so a success leaves an empty message.
  CopyMessage("", message, message_size);
  return Device::Get().LoadScene(std::move(scene)) ? 1 : 0;
}

}  // namespace

extern "C" {

int SimLoadScene(const char* path, char* message, int message_size) {
  // Written before the shielded call, so the buffer still holds a message when an exception makes
  // Shielded return 0 before LoadWith writes its own.
  CopyMessage("the scene could not be loaded", message, message_size);
  return Shielded(__func__, 0, [&] {
    return LoadWith(
        [&](sim::Scene* scene, std::string* error) {
          // A null path becomes an error message instead of a read.
          if (path != nullptr) return sim::ReadSceneFile(path, scene, error);
          *error = "no scene file given";
          return false;
        },
        message, message_size);
  });
}

int SimLoadSceneText(const char* text, const char* name, char* message, int message_size) {
  CopyMessage("the scene could not be loaded", message, message_size);
  return Shielded(__func__, 0, [&] {
    return LoadWith(
        [&](sim::Scene* scene, std::string* error) {
          // A null name is given as "<text>" to the reader.
          if (text != nullptr) return sim::ReadSceneText(text, name ? name : "<text>", scene, error);
          *error = "no scene text given";
          return false;
        },
        message, message_size);
  });
}

void SimReset(void) {
  Shielded(__func__, [] {
    // Two separate Control calls, each taking the lock on its own, so another thread's call can
    // run between the scene change and the state reset.
    Device::Get().LoadScene(Device::DefaultScene());
    Device::Get().Control([](Instrument& i) { i.ResetState(); });
  });
}

int SimSetFault(const char* name, double value) {
  // A null name returns 0 before anything is locked.
  if (name == nullptr) return 0;
  return Shielded(__func__, 0, [&] {
    return Device::Get().Control([&](Instrument& i) { return i.SetFault(name, value) ? 1 : 0; });
  });
}

void SimSetInstant(int instant) {
  // Any nonzero value turns instant timing on.
  Shielded(__func__, [&] { Device::Get().Control([&](Instrument& i) { i.Clock().SetInstant(instant != 0); }); });
}

double SimAdvanceTime(double seconds) {
  return Shielded(__func__, 0.0, [&] {
    // Returns whatever the clock's Advance reports, or 0.0 when it throws.
    return Device::Get().Control([&](Instrument& i) { return i.Clock().Advance(seconds); });
  });
}

double SimSceneTime(void) {
  return Shielded(__func__, 0.0, [] { return Device::Get().Control([](Instrument& i) { return i.Clock().Now(); }); });
}

double SimPlayRemaining(void) {
  return Shielded(__func__, 0.0, [] { return Device::Get().PlayRemaining(); });
}

void SimSetProbePosition(double position) {
  // NaN is dropped here; infinities are passed on.
  if (std::isnan(position)) return;
  Shielded(__func__, [&] { Device::Get().Control([&](Instrument& i) { i.SetProbePosition(position); }); });
}

int SimSetEepromFile(const char* path) {
  // A null or empty path fails with 0; the reader's error text is discarded, and the caller sees
  // only 1 or 0.
  if (path == nullptr || *path == '\0') return 0;
  return Shielded(__func__, 0, [&] {
    return Device::Get().Control([&](Instrument& i) {
      std::string error;
      return i.SetEepromFile(path, &error) ? 1 : 0;
    });
  });
}

// Copies sim::kEepromSize bytes, so the caller's buffer must hold at least that many.
void SimReadEeprom(uint8_t* bytes256) {
  if (bytes256 == nullptr) return;
  Shielded(__func__, [&] {
    Device::Get().Control(
        [&](Instrument& i) { std::memcpy(bytes256, i.EepromContents().Bytes().data(), sim::kEepromSize); });
  });
}

int SimSwitchTransmitter(const char* name, int state) {
  if (name == nullptr) return 0;
  return Shielded(__func__, 0, [&] {
    return Device::Get().Control([&](Instrument& i) { return i.SwitchTransmitter(name, state) ? 1 : 0; });
  });
}

void SimGetState(SimState* state) {
  if (state == nullptr) return;
  // Goes through FillState, which takes the lock itself instead of through Control, so reading the
  // state does not wake stalled calls.
  Shielded(__func__, [&] { Device::Get().FillState(state); });
}

}  // extern "C"
