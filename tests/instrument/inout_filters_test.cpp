/*
 * Checks the filter chain: presets and setting records written as serial words to the
 * potentiometer chips, settings loaded from the instrument's slots by mode, and 40-byte filter
 * record files. It also checks the tuning record's defaults. The instrument tests decode pin
 * traffic into {chip, high, low} words and compare whole sequences, so the order of writes is part
 * of what is checked.
 */
#include <cstring>
#include <filesystem>

#include "tests/instrument/inout_fixture.h"
#include "tests/support/temp_folder.h"

namespace testsupport {
namespace {

// Each call first zeroes words 1 to 3 of a set's third chip: chip 2 for the first set, chip 5 for
// the second. It then writes 255 to word preset+1. Preset 1 on set 0 opens word 2 and preset 0 on
// set 1 opens word 1, while preset 3 only clears.
TEST_F(InoutTest, FilterPresetClearsTheThirdChipThenOpensOneChannel) {
  ASSERT_TRUE(ApplyFilterPreset(io, 1, 0));
  ASSERT_TRUE(ApplyFilterPreset(io, 0, 1));
  ASSERT_TRUE(ApplyFilterPreset(io, 3, 1));
  EXPECT_EQ(DecodeSerialWords(usb.PinStates()),
            (std::vector<SerialWord>{{2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 2, 255},
                                     {5, 1, 0}, {5, 2, 0}, {5, 3, 0}, {5, 1, 255},
                                     {5, 1, 0}, {5, 2, 0}, {5, 3, 0}}));
}

// For set 1, the first four values go to chip 4 at words 0 to 3, the next four to chip 3, and the
// ninth to word 0 of chip 5.
TEST_F(InoutTest, FilterSettingsGoToTheSetsChipsInRecordOrder) {
  const FilterSettings settings{{1, 2, 3, 4}, {5, 6, 7, 8}, 9};
  ASSERT_TRUE(WriteFilterSettings(io, 1, &settings));
  EXPECT_EQ(DecodeSerialWords(usb.PinStates()),
            (std::vector<SerialWord>{{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 4}, {3, 0, 5}, {3, 1, 6}, {3, 2, 7},
                                     {3, 3, 8}, {5, 0, 9}}));
}

TEST_F(InoutTest, NoFilterSettingsWriteNothing) {
  EXPECT_TRUE(WriteFilterSettings(io, 0, nullptr));
  EXPECT_TRUE(usb.Calls().empty());
}

// Mode 3 reads slots 1 and 4, 18 bytes each. It first applies preset 2 to both sets, 4 words each,
// then writes 9 words per set. Hence 26 words in all, with slot bytes 10 and 40 leading each set's
// block.
TEST_F(InoutTest, LoadFilterSettingsAppliesTheModesSlots) {
  Bytes slots;
  for (int i = 0; i < 18; ++i) slots.push_back(static_cast<std::uint8_t>(10 + i));
  for (int i = 0; i < 18; ++i) slots.push_back(static_cast<std::uint8_t>(40 + i));
  usb.QueueParIn(slots);
  ASSERT_TRUE(LoadFilterSettings(io, 3));
  EXPECT_EQ(usb.ParOutPackets(), (std::vector<Bytes>{MakeBytes({14, 1}), MakeBytes({14, 4})}));
  const auto words = DecodeSerialWords(usb.PinStates());
  ASSERT_EQ(words.size(), 4u + 4u + 9u + 9u);
  EXPECT_EQ(words[3], (SerialWord{2, 3, 255}));  // preset 2 on set 0
  EXPECT_EQ(words[7], (SerialWord{5, 3, 255}));  // preset 2 on set 1
  EXPECT_EQ(words[8], (SerialWord{1, 0, 10}));   // slot 1 to set 0
  EXPECT_EQ(words[16], (SerialWord{2, 0, 18}));
  EXPECT_EQ(words[17], (SerialWord{4, 0, 40}));  // slot 4 to set 1
  EXPECT_EQ(words[25], (SerialWord{5, 0, 48}));
}

// Mode 0 writes two presets, 8 words, without reading the instrument; mode 5 makes no call at all
// yet still succeeds.
TEST_F(InoutTest, LoadFilterSettingsPresetModesReadNoSlot) {
  ASSERT_TRUE(LoadFilterSettings(io, 0));
  EXPECT_TRUE(usb.ParOutPackets().empty());
  EXPECT_EQ(DecodeSerialWords(usb.PinStates()).size(), 8u);
  usb.Reset();
  EXPECT_TRUE(LoadFilterSettings(io, 5));
  EXPECT_TRUE(usb.Calls().empty());
}

// The file holds the record's 40 raw bytes. The i·3 fill is visible in the first three bytes, 0, 3
// and 6, and the two doubles are set so that real values round-trip too.
TEST(FilterRecordFile, RoundTripsAllFortyBytes) {
  TempFolder folder;
  FilterRecord record{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
  for (unsigned i = 0; i < sizeof record; ++i) bytes[i] = static_cast<std::uint8_t>(i * 3);
  record.WidthAt13Percent = 0.125;
  record.WidthAt50Percent = 0.25;
  ASSERT_TRUE(SaveFilterRecord(record, folder.File("Filter_W_0.fil")));
  EXPECT_EQ(std::filesystem::file_size(folder.File("Filter_W_0.fil")), 40u);
  EXPECT_EQ(folder.ReadFile("Filter_W_0.fil").substr(0, 3), std::string("\x00\x03\x06", 3));

  FilterRecord loaded{};
  ASSERT_TRUE(LoadFilterRecord(loaded, folder.File("Filter_W_0.fil")));
  EXPECT_EQ(std::memcmp(&loaded, &record, sizeof record), 0);
}

// A 100-byte file must shrink to the new 40 bytes, so saving truncates rather than overwrites in
// place.
TEST(FilterRecordFile, SavingReplacesTheFile) {
  TempFolder folder;
  folder.WriteFile("Filter_A_3.fil", std::string(100, 'x'));
  FilterRecord record{};
  ASSERT_TRUE(SaveFilterRecord(record, folder.File("Filter_A_3.fil")));
  EXPECT_EQ(folder.ReadFile("Filter_A_3.fil"), std::string(40, '\0'));
}

// Only a file of exactly 40 bytes loads. On any failure the marker value 77 shows the record was
// left untouched.
TEST(FilterRecordFile, WrongSizeOrMissingFileLeavesTheRecord) {
  TempFolder folder;
  folder.WriteFile("short.fil", std::string(39, 'x'));
  folder.WriteFile("long.fil", std::string(41, 'x'));
  FilterRecord record{};
  record.Settings.Ninth = 77;
  EXPECT_FALSE(LoadFilterRecord(record, folder.File("short.fil")));
  EXPECT_FALSE(LoadFilterRecord(record, folder.File("long.fil")));
  EXPECT_FALSE(LoadFilterRecord(record, folder.File("missing.fil")));
  EXPECT_EQ(record.Settings.Ninth, 77);
}

TEST(FilterRecordFile, SavingIntoAMissingFolderFails) {
  TempFolder folder;
  FilterRecord record{};
  EXPECT_FALSE(SaveFilterRecord(record, folder.File("no/such/Filter_W_1.fil")));
}

// In both default pairs the centre is half the span (500000000 of 1000000000 and 2500000 of
// 5000000), so each default span starts at zero.
TEST(TuningRecord, StartsAtZeroAndTakesTheDefaults) {
  IOSettings settings;
  EXPECT_EQ(settings.CenterFrequency, 0);
  EXPECT_EQ(settings.VlfSpan, 0);
  settings.SetDefaults();
  EXPECT_EQ(settings.CenterFrequency, 500000000);
  EXPECT_EQ(settings.Span, 1000000000);
  EXPECT_EQ(settings.VlfCenterFrequency, 2500000);
  EXPECT_EQ(settings.VlfSpan, 5000000);
}

}  // namespace
}  // namespace testsupport
