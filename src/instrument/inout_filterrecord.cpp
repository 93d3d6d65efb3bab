/*
 * Copies a filter record byte for byte to and from its fixed-size file through a local buffer, so
 * a failed read leaves the caller's record as it was.
 */
#include "src/instrument/inout_filterrecord.h"

#include <cstring>
#include <span>

#include "src/instrument/fixed_size_file.h"

bool SaveFilterRecord(const FilterRecord& record, const std::string& fileName) {
  std::uint8_t bytes[kFilterRecordBytes];
  std::memcpy(bytes, &record, kFilterRecordBytes);
  return WriteFixedSizeFile(fileName, bytes);
}

bool LoadFilterRecord(FilterRecord& record, const std::string& fileName) {
  std::uint8_t bytes[kFilterRecordBytes];
  if (!ReadFixedSizeFile(fileName, bytes)) return false;
  std::memcpy(&record, bytes, kFilterRecordBytes);
  return true;
}
