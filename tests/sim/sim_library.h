#pragma once
// Loads the built simulator library with dlopen (each test process gets its
// own instance) and resolves its entry points and control API by name.

#include <string>

#include "sim/usb2.h"

namespace simtest {

struct SimLibrary {
  void* handle = nullptr;
  decltype(&UsbInit) Init = nullptr;
  decltype(&UsbDevicePresent) DevicePresent = nullptr;
  decltype(&UsbGetError) GetError = nullptr;
  decltype(&UsbI2CWriteByte) I2CWriteByte = nullptr;
  decltype(&UsbI2CReadByte) I2CReadByte = nullptr;
  decltype(&UsbI2CWriteBytes) I2CWriteBytes = nullptr;
  decltype(&UsbParInit) ParInit = nullptr;
  decltype(&UsbParOut) ParOut = nullptr;
  decltype(&UsbParIn) ParIn = nullptr;
  decltype(&UsbParSetTimeout) ParSetTimeout = nullptr;
  decltype(&UsbSetIODir) SetIODir = nullptr;
  decltype(&UsbSetIOState) SetIOState = nullptr;
  decltype(&UsbSetPortDir) SetPortDir = nullptr;
  decltype(&SimLoadScene) LoadScene = nullptr;
  decltype(&SimLoadSceneText) LoadSceneText = nullptr;
  decltype(&SimReset) Reset = nullptr;
  decltype(&SimSetFault) SetFault = nullptr;
  decltype(&SimSetInstant) SetInstant = nullptr;
  decltype(&SimAdvanceTime) AdvanceTime = nullptr;
  decltype(&SimSceneTime) SceneTime = nullptr;
  decltype(&SimPlayRemaining) PlayRemaining = nullptr;
  decltype(&SimSetProbePosition) SetProbePosition = nullptr;
  decltype(&SimSetEepromFile) SetEepromFile = nullptr;
  decltype(&SimReadEeprom) ReadEeprom = nullptr;
  decltype(&SimGetState) GetState = nullptr;
  decltype(&SimSwitchTransmitter) SwitchTransmitter = nullptr;

  // Opens the library at path (the built libusb2.so); false with a reason.
  bool Open(const std::string& path, std::string* error);
  SimState State() const;
};

// The library as every test uses it: opened from the build's program folder.
SimLibrary& Library();

// Loads scene text with instant timing and the EEPROM in the given folder;
// fails the calling test on a scene error.
void LoadTestScene(const std::string& scene_text, const std::string& folder);

}  // namespace simtest
