#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The nine digital-potentiometer values of one IF filter set: four for the
// first quad potentiometer, four for the second, one for channel 0 of the
// third.
struct FilterSettings {
  std::uint8_t FirstGroup[4];
  std::uint8_t SecondGroup[4];
  std::uint8_t Ninth;
};

// One IF filter setting as kept in a filter file (40 bytes, raw). Bytes 0 to
// 17 are what a PIC filter slot keeps.
struct FilterRecord {
  FilterSettings Settings;            // bytes 0 to 8
  std::uint8_t AdjustmentResults[9];  // bytes 9 to 17
  std::uint8_t Reserved[6];           // bytes 18 to 23
  double WidthAt13Percent;            // byte 24, MHz
  double WidthAt50Percent;            // byte 32, MHz
};

inline constexpr unsigned kFilterSlotBytes = 18;
inline constexpr unsigned kFilterRecordBytes = 40;

static_assert(sizeof(FilterSettings) == 9);
static_assert(sizeof(FilterRecord) == kFilterRecordBytes);
static_assert(offsetof(FilterRecord, WidthAt13Percent) == 24);
static_assert(offsetof(FilterRecord, WidthAt50Percent) == 32);

// A filter file holds exactly one record, 40 bytes, raw. Saving replaces the
// file as a whole (an old file survives a failed save); loading fails
// (record unchanged) unless the file is a regular file of exactly 40 bytes.
bool SaveFilterRecord(const FilterRecord& record, const std::string& fileName);
bool LoadFilterRecord(FilterRecord& record, const std::string& fileName);
