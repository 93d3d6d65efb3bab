// The filter-record loader on any file: exactly 40 bytes load as they are,
// anything else leaves the record as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "src/instrument/inout_filterrecord.h"
#include "tests/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::ScratchFile scratch("fil");
  FilterRecord record;
  std::memset(&record, 0xA5, sizeof record);
  FilterRecord before;
  std::memcpy(&before, &record, sizeof record);
  const bool loaded = LoadFilterRecord(record, scratch.Write(data, size));
  if (loaded != (size == kFilterRecordBytes)) std::abort();
  if (std::memcmp(&record, loaded ? static_cast<const void*>(data) : &before, sizeof record) != 0) std::abort();
  return 0;
}
