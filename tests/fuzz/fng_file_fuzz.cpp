// The fingerprint (.fng) loader on any file: exactly 180000 bytes load as
// they are, anything else changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "src/instrument/buffers_finger.h"
#include "tests/fuzz/scratch_file.h"

// Fills the analog and digital buffers with the sentinels 0xA5 and 0x5A, then loads the input
// through a scratch file. It aborts unless the load succeeds only at kFileSize bytes. A load must
// copy the input's first kAnalogBins bytes and the bytes after them. A refusal must leave both
// sentinel fills intact.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::ScratchFile scratch("fng");
  std::vector<uint8_t> analog(FingerBufferBase::kAnalogBins, 0xA5);
  std::vector<uint8_t> digital(FingerBufferBase::kDigitalBins, 0x5A);
  const bool loaded = FingerBufferBase::LoadArrays(scratch.Write(data, size), analog.data(), digital.data());
  if (loaded != (size == FingerBufferBase::kFileSize)) std::abort();
  if (loaded) {
    if (!std::equal(analog.begin(), analog.end(), data) ||
        !std::equal(digital.begin(), digital.end(), data + FingerBufferBase::kAnalogBins))
      std::abort();
  } else if (std::count(analog.begin(), analog.end(), 0xA5) != static_cast<long>(analog.size()) ||
             std::count(digital.begin(), digital.end(), 0x5A) != static_cast<long>(digital.size())) {
    std::abort();
  }
  return 0;
}
