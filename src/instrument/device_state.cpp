/*
 * Definitions of the shared link state: no lock yet, link down, idle, setting 8.
 */
#include "src/instrument/device_state.h"

platform::CriticalSection* DeviceLock = nullptr;
std::mutex LevelsLock;
std::atomic<bool> DeviceOk{false};
std::atomic<std::uint8_t> MinMaxSetting{8};
std::atomic<int> MeasureState{0};
std::atomic<bool> TestTonesStored{false};
