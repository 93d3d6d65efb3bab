/*
 * Holds one fingerprint as two zeroed byte arrays of fixed length. It clears them and builds its
 * ".fng" file name from a local time. Saving and loading the arrays go through the static
 * SaveArrays and LoadArrays.
 */
#include "src/instrument/buffers_finger.h"

#include <algorithm>

#include "src/services/log.h"

FingerBufferBase::FingerBufferBase() {
  GuardFatal("FingerBufferBase::FingerBufferBase", [&] {
    // The trailing () value-initialises the array to zeros. An allocation failure is handed to
    // GuardFatal.
    Analog = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kAnalogBins]());
    Digital = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kDigitalBins]());
  });
}

void FingerBufferBase::Clear() {
  std::fill_n(Analog.get(), kAnalogBins, 0);
  std::fill_n(Digital.get(), kDigitalBins, 0);
}

std::string FingerBufferBase::MakeFileName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own tm instead of a shared static one.
  localtime_r(&now, &local);
  return MakeFileName(local);
}

std::string FingerBufferBase::MakeFileName(const std::tm& t) {
  // The tm fields are converted: tm_mon 0 gives month "1", tm_year is offset by 1900, and tm_hour
  // 9 gives "9", not "09".
  return "Finger_" + std::to_string(t.tm_mday) + "_" + std::to_string(t.tm_mon + 1) + "_" +
         std::to_string(t.tm_year + 1900) + "__" + std::to_string(t.tm_hour) + "_" +
         std::to_string(t.tm_min) + "_" + std::to_string(t.tm_sec) + ".fng";
}

