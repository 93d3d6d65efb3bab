/*
 * Implements the single Device. It builds the instrument from a startup scene taken from the scene
 * variable, a file beside the shared library, or the built-in text, and applies the same
 * environment rules to every scene loaded later. The library's folder is found by asking dladdr
 * about a local function. A call that times out under the stall fault waits on unstalled_, counted
 * in stalled_, until a Control call notifies. PlayRemaining reports the time left until a play
 * call answers.
 */
#include "device.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <sys/stat.h>

#include "default_scene.h"
#include "scene_reader.h"
#include "usb2.h"

namespace sim {

namespace {

constexpr char kSceneVariable[] = "ORVEX_SIM_SCENE";
constexpr char kTimingVariable[] = "ORVEX_SIM_TIMING";
constexpr char kSceneBesideLibrary[] = "usb2_scene.ini";
constexpr char kEepromBesideLibrary[] = "usb2_eeprom.bin";

// Only regular files count, so a directory of that name is skipped.
bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Its address lets dladdr name the file this code was loaded from.
void Marker() {}

}  // namespace

Device& Device::Get() {
  static Device device;
  return device;
}

Device::Device() : instrument_(StartupScene()) {}

std::string Device::LibraryFolder() {
  Dl_info info{};
  // An empty folder on failure leaves the file names relative to the working directory; a path
  // without a slash gives "./".
  if (dladdr(reinterpret_cast<void*>(&Marker), &info) == 0 || info.dli_fname == nullptr) return "";
  std::string path = info.dli_fname;
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

Scene Device::DefaultScene() {
  Scene scene;
  std::string error;
  // The error text is dropped; whatever the reader filled in is returned.
  ReadSceneText(kDefaultSceneText, "<default scene>", &scene, &error);
  return scene;
}

void Device::ApplyEnvironment(Scene* scene) {
  // Applied only when the scene names no EEPROM file.
  if (scene->eeprom_file.empty()) scene->eeprom_file = LibraryFolder() + kEepromBesideLibrary;
  const char* timing = std::getenv(kTimingVariable);
  // Only "instant" and "realtime" are acted on; any other value leaves the scene's own timing.
  if (timing != nullptr) {
    std::string t = timing;
    if (t == "instant") scene->timing = 1;
    else if (t == "realtime") scene->timing = 0;
  }
  // A timing still negative here becomes 0, the value "realtime" sets.
  if (scene->timing < 0) scene->timing = 0;
}

// The scene named by the environment, else the one beside the library, else
// the built-in one. A scene file with a fault is reported on stderr and the
// built-in scene is used, so the program still finds an instrument.
Scene Device::StartupScene() {
  std::string path;
  const char* variable = std::getenv(kSceneVariable);
  // An empty variable counts as unset and falls through to the file beside the library.
  if (variable != nullptr && *variable != '\0') path = variable;
  else if (FileExists(LibraryFolder() + kSceneBesideLibrary)) path = LibraryFolder() + kSceneBesideLibrary;

  // Starts from the built-in scene, so a failed read leaves it in place.
  Scene scene = DefaultScene();
  if (!path.empty()) {
    std::string error;
    Scene loaded;
    // Read into a separate scene, so a read that fails partway never touches the one in use.
    if (ReadSceneFile(path, &loaded, &error)) scene = std::move(loaded);
    else std::fprintf(stderr, "usb2 simulator: %s (using the built-in scene)\n", error.c_str());
  }
  ApplyEnvironment(&scene);
  return scene;
}

bool Device::LoadScene(Scene scene) {
  // The environment rules are applied before the lock is taken; only the swap runs under it.
  ApplyEnvironment(&scene);
  return Control([&](Instrument& i) {
    i.SetScene(std::move(scene));
    return true;
  });
}

void Device::FillState(SimState* state) {
  std::lock_guard<std::mutex> lock(mutex_);
  instrument_.FillState(state);
  state->stalled_calls = stalled_;
}

void Device::Stall(std::unique_lock<std::mutex>& lock) {
  // Returns at once when the fault is off. Otherwise wait() releases the lock and rechecks the
  // fault each time Control notifies.
  if (!instrument_.StallsTimeouts()) return;
  ++stalled_;
  unstalled_.wait(lock, [this] { return !instrument_.StallsTimeouts(); });
  --stalled_;
}

double Device::PlayRemaining() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A deadline in the past, or the default time point when no play has run, gives a negative span,
  // reported as 0.
  const std::chrono::duration<double> left = playAnswered_ - Steady::now();
  return left.count() > 0 ? left.count() : 0.0;
}

void Device::Sleep(double seconds) {
  // Zero or negative waits skip the sleep.
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace sim
