#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

// One fingerprint: the level profile of 0 to 15 GHz in 100 kHz analog bins
// and 500 kHz digital bins, and its ".fng" file (the analog bytes, then the
// digital bytes; no header, exactly 180000 bytes).
class FingerBufferBase {
 public:
  static constexpr std::size_t kAnalogBins = 150000;  // bin k: k x 100 kHz
  static constexpr std::size_t kDigitalBins = 30000;  // bin k: k x 500 kHz
  static constexpr std::size_t kFileSize = kAnalogBins + kDigitalBins;

  // Both arrays allocated and cleared.
  FingerBufferBase();
  ~FingerBufferBase() = default;
  FingerBufferBase(const FingerBufferBase&) = delete;
  FingerBufferBase& operator=(const FingerBufferBase&) = delete;

  void Clear();

  // The level byte of a bin; 0 outside the array.
  std::uint8_t GetAnalog(int bin) const {
    return static_cast<unsigned>(bin) < kAnalogBins ? Analog[bin] : 0;
  }
  std::uint8_t GetDigital(int bin) const {
    return static_cast<unsigned>(bin) < kDigitalBins ? Digital[bin] : 0;
  }

  // "Finger_" day "_" month "_" year "__" hour "_" minute "_" second ".fng",
  // numbers without leading zeros; from the current local time, or from the
  // given one. No folder.
  static std::string MakeFileName();
  static std::string MakeFileName(const std::tm& localTime);

  // Writes the 180000 bytes to `path`, replacing any file there. The bytes go
  // to a temporary file beside it that then takes the name, so an existing
  // fingerprint survives a failed save. False when it could not be written.
  bool SaveToFile(const std::string& path) const;
  // Reads a file of exactly 180000 bytes. False, with the fingerprint
  // unchanged, when the file is missing, unreadable or of another size.
  bool LoadFromFile(const std::string& path);

  // The file itself, for any arrays of kAnalogBins and kDigitalBins bytes:
  // what SaveToFile and LoadFromFile do with the fingerprint's own.
  static bool SaveArrays(const std::string& path, const std::uint8_t* analog, const std::uint8_t* digital);
  static bool LoadArrays(const std::string& path, std::uint8_t* analog, std::uint8_t* digital);

  std::unique_ptr<std::uint8_t[]> Analog;   // kAnalogBins level bytes
  std::unique_ptr<std::uint8_t[]> Digital;  // kDigitalBins level bytes
};
