/*
 * Opens the simulator shared library, resolves each entry point into SimLibrary's function
 * pointers, and hands every test one process-wide instance opened on first use. A library that
 * cannot be opened or lacks an entry point aborts the run. LoadTestScene prefixes instant timing
 * and an EEPROM file in the given folder to the test's own scene text, so text without a section
 * header adds keys to that [scene].
 */
#include "tests/sim/sim_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace simtest {

namespace {

// A missing symbol appends " missing name" to the error, so names accumulate across calls.
template <typename F>
bool Resolve(void* handle, const char* name, F* target, std::string* error) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    *error += std::string(" missing ") + name;
    return false;
  }
  *target = reinterpret_cast<F>(symbol);
  return true;
}

}  // namespace

bool SimLibrary::Open(const std::string& path, std::string* error) {
  // RTLD_NOW makes unresolved symbols fail here rather than at first call.
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *error = dlerror();
    return false;
  }
  // &= does not short-circuit, so every entry point is tried and the error lists each missing one.
  bool ok = true;
  ok &= Resolve(handle, "UsbInit", &Init, error);
  ok &= Resolve(handle, "UsbDevicePresent", &DevicePresent, error);
  ok &= Resolve(handle, "UsbGetError", &GetError, error);
  ok &= Resolve(handle, "UsbI2CWriteByte", &I2CWriteByte, error);
  ok &= Resolve(handle, "UsbI2CReadByte", &I2CReadByte, error);
  ok &= Resolve(handle, "UsbI2CWriteBytes", &I2CWriteBytes, error);
  ok &= Resolve(handle, "UsbParInit", &ParInit, error);
  ok &= Resolve(handle, "UsbParOut", &ParOut, error);
  ok &= Resolve(handle, "UsbParIn", &ParIn, error);
  ok &= Resolve(handle, "UsbParSetTimeout", &ParSetTimeout, error);
  ok &= Resolve(handle, "UsbSetIODir", &SetIODir, error);
  ok &= Resolve(handle, "UsbSetIOState", &SetIOState, error);
  ok &= Resolve(handle, "UsbSetPortDir", &SetPortDir, error);
  ok &= Resolve(handle, "SimLoadScene", &LoadScene, error);
  ok &= Resolve(handle, "SimLoadSceneText", &LoadSceneText, error);
  ok &= Resolve(handle, "SimReset", &Reset, error);
  ok &= Resolve(handle, "SimSetFault", &SetFault, error);
  ok &= Resolve(handle, "SimSetInstant", &SetInstant, error);
  ok &= Resolve(handle, "SimAdvanceTime", &AdvanceTime, error);
  ok &= Resolve(handle, "SimSceneTime", &SceneTime, error);
  ok &= Resolve(handle, "SimPlayRemaining", &PlayRemaining, error);
  ok &= Resolve(handle, "SimSetProbePosition", &SetProbePosition, error);
  ok &= Resolve(handle, "SimSetEepromFile", &SetEepromFile, error);
  ok &= Resolve(handle, "SimReadEeprom", &ReadEeprom, error);
  ok &= Resolve(handle, "SimGetState", &GetState, error);
  ok &= Resolve(handle, "SimSwitchTransmitter", &SwitchTransmitter, error);
  return ok;
}

// Zeroed first, then filled by the library.
SimState SimLibrary::State() const {
  SimState s{};
  GetState(&s);
  return s;
}

namespace {

// A test of the program's own code keeps a copy of the library beside its
// binary, where the program looks for it first; the test must steer that
// same instance. The simulator's own tests open the staged one.
std::string LibraryPath() {
  // The test binary's folder comes from /proc/self/exe; on error, or when no copy lies there, the
  // staged library path is used.
  std::error_code error;
  const auto besideTest =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "libusb2.so";
  if (!error && std::filesystem::exists(besideTest)) return besideTest.string();
  return USB2_LIBRARY_PATH;
}

}  // namespace

SimLibrary& Library() {
  // Opened once; later calls return the same instance, which every test steers.
  static SimLibrary library;
  if (library.handle == nullptr) {
    const std::string path = LibraryPath();
    std::string error;
    if (!library.Open(path, &error)) {
      ADD_FAILURE() << "cannot open " << path << ": " << error;
      std::abort();
    }
  }
  return library;
}

void LoadTestScene(const std::string& scene_text, const std::string& folder) {
  SimLibrary& lib = Library();
  // The folder is joined to "eeprom.bin" without a separator, so it must end with one. Scene text
  // repeating timing or eeprom_file under [scene] is a duplicate key and fails the load.
  std::string text = "[scene]\ntiming = instant\neeprom_file = " + folder + "eeprom.bin\n" + scene_text;
  char message[512] = {};
  ASSERT_EQ(lib.LoadSceneText(text.c_str(), "test scene", message, sizeof(message)), 1) << message;
  // Instant timing is set again after the load.
  lib.SetInstant(1);
}

}  // namespace simtest
