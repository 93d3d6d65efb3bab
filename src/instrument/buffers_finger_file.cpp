// The ".fng" file of a fingerprint: the analog bytes, then the digital
// bytes, nothing else.
#include <algorithm>
#include <vector>

#include "src/instrument/buffers_finger.h"
#include "src/instrument/fixed_size_file.h"

// The analog and digital arrays are packed into one contiguous vector, so the file is handed to
// WriteFixedSizeFile in one piece. The pointers must hold kAnalogBins and kDigitalBins bytes.
bool FingerBufferBase::SaveArrays(const std::string& path, const std::uint8_t* analog,
                                  const std::uint8_t* digital) {
  std::vector<std::uint8_t> bytes(kFileSize);
  std::copy_n(analog, kAnalogBins, bytes.begin());
  std::copy_n(digital, kDigitalBins, bytes.begin() + kAnalogBins);
  return WriteFixedSizeFile(path, bytes);
}

bool FingerBufferBase::LoadArrays(const std::string& path, std::uint8_t* analog, std::uint8_t* digital) {
  std::vector<std::uint8_t> bytes(kFileSize);
  // The file goes into a scratch vector first. The caller's arrays are written only after the
  // whole read succeeds, so a failed load leaves them unchanged.
  if (!ReadFixedSizeFile(path, bytes)) return false;
  std::copy_n(bytes.begin(), kAnalogBins, analog);
  std::copy_n(bytes.begin() + kAnalogBins, kDigitalBins, digital);
  return true;
}

bool FingerBufferBase::SaveToFile(const std::string& path) const {
  return SaveArrays(path, Analog.get(), Digital.get());
}

bool FingerBufferBase::LoadFromFile(const std::string& path) { return LoadArrays(path, Analog.get(), Digital.get()); }
