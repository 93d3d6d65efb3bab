/*
 * Checks the fingerprint buffer, whose file holds the analog bins and then the digital bins with
 * no header, kSize bytes in all. The tests fill both arrays with a known pattern, save, reload and
 * compare byte for byte, and probe chosen file offsets. They also feed wrong sizes, missing paths
 * and an unwritable folder, and read bins outside the arrays. The last test checks the timestamped
 * file name.
 */
#include "src/instrument/buffers_finger.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

constexpr std::size_t kSize = FingerBufferBase::kFileSize;

// A recognisable fingerprint: analog byte i = i mod 251, digital byte i = 255 - i mod 256.
void FillPattern(FingerBufferBase& finger) {
  // The periods 251 and 256 differ, so a byte taken from the wrong array or the wrong offset
  // shows; analog byte 251 wraps to 0.
  for (std::size_t i = 0; i < FingerBufferBase::kAnalogBins; ++i) finger.Analog[i] = i % 251;
  for (std::size_t i = 0; i < FingerBufferBase::kDigitalBins; ++i) finger.Digital[i] = 255 - i % 256;
}

bool SameBytes(const FingerBufferBase& a, const FingerBufferBase& b) {
  return std::equal(a.Analog.get(), a.Analog.get() + FingerBufferBase::kAnalogBins, b.Analog.get()) &&
         std::equal(a.Digital.get(), a.Digital.get() + FingerBufferBase::kDigitalBins, b.Digital.get());
}

TEST(FingerBufferTest, FileRoundTripKeepsEveryByteInOrderWithoutHeader) {
  testsupport::TempFolder folder;
  FingerBufferBase saved;
  FillPattern(saved);
  ASSERT_TRUE(saved.SaveToFile(folder.File("a.fng")));

  const std::string bytes = folder.ReadFile("a.fng");
  ASSERT_EQ(bytes.size(), kSize);
  EXPECT_EQ(static_cast<unsigned char>(bytes[250]), 250);
  EXPECT_EQ(static_cast<unsigned char>(bytes[251]), 0);
  EXPECT_EQ(static_cast<unsigned char>(bytes[150000]), 255);
  // Offset 150000 is digital byte 0, and the last offset is digital byte 29999: 29999 mod 256 is
  // 47, giving 255 - 47 = 208.
  EXPECT_EQ(static_cast<unsigned char>(bytes[kSize - 1]), 255 - 29999 % 256);

  FingerBufferBase loaded;
  ASSERT_TRUE(loaded.LoadFromFile(folder.File("a.fng")));
  EXPECT_TRUE(SameBytes(saved, loaded));
  // Only the fingerprint file remains: the temporary one was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(FingerBufferTest, FilesOfAnyOtherSizeAreRefusedAndChangeNothing) {
  testsupport::TempFolder folder;
  for (const std::size_t size : {kSize - 1, kSize + 1, std::size_t{0}}) {
    folder.WriteFile("bad.fng", std::string(size, '\x7f'));
    FingerBufferBase finger;
    FillPattern(finger);
    FingerBufferBase before;
    FillPattern(before);
    EXPECT_FALSE(finger.LoadFromFile(folder.File("bad.fng"))) << size;
    // The buffer whose load failed is compared with a freshly patterned one, so any partial read
    // into it would show.
    EXPECT_TRUE(SameBytes(finger, before)) << size;
  }
  FingerBufferBase finger;
  EXPECT_FALSE(finger.LoadFromFile(folder.File("missing.fng")));
  EXPECT_FALSE(finger.LoadFromFile(folder.Path()));  // a folder, not a file
}

TEST(FingerBufferTest, SaveReplacesAnOldFileAndAFailedSaveKeepsIt) {
  testsupport::TempFolder folder;
  folder.WriteFile("old.fng", std::string(kSize, '\x01'));
  FingerBufferBase finger;
  FillPattern(finger);
  ASSERT_TRUE(finger.SaveToFile(folder.File("old.fng")));
  EXPECT_EQ(folder.ReadFile("old.fng")[1], 1);  // analog byte 1 of the pattern

  // A folder the program may not write into: the save fails, the file stays.
  if (::geteuid() != 0) {
    // 0500 leaves the folder readable but not writable; root ignores permission bits, so the check
    // is skipped for it.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0500), 0);
    FingerBufferBase other;
    EXPECT_FALSE(other.SaveToFile(folder.File("old.fng")));
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_EQ(folder.ReadFile("old.fng")[1], 1);
  }
  FingerBufferBase other;
  EXPECT_FALSE(other.SaveToFile(folder.File("no-such-folder/x.fng")));
}

TEST(FingerBufferTest, BinsOutsideTheArraysReadZero) {
  FingerBufferBase finger;
  FillPattern(finger);
  // 149999 mod 251 is 152; one past the last analog bin and a negative index both read 0.
  EXPECT_EQ(finger.GetAnalog(149999), 149999 % 251);
  EXPECT_EQ(finger.GetAnalog(150000), 0);
  EXPECT_EQ(finger.GetAnalog(-1), 0);
  EXPECT_EQ(finger.GetDigital(0), 255);
  EXPECT_EQ(finger.GetDigital(30000), 0);
  finger.Clear();
  EXPECT_EQ(finger.GetAnalog(250), 0);
}

TEST(FingerBufferTest, FileNameHasNoLeadingZeros) {
  // tm_mon counts from 0 and tm_year from 1900; the name is day, month, year, then hour, minute,
  // second, none of them padded.
  std::tm t{};
  t.tm_mday = 8;
  t.tm_mon = 11;  // December
  t.tm_year = 2026 - 1900;
  t.tm_hour = 6;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(FingerBufferBase::MakeFileName(t), "Finger_8_12_2026__6_5_9.fng");
  t = std::tm{};
  t.tm_mday = 31;
  t.tm_mon = 0;
  t.tm_year = 2030 - 1900;
  t.tm_hour = 23;
  t.tm_min = 0;
  t.tm_sec = 59;
  EXPECT_EQ(FingerBufferBase::MakeFileName(t), "Finger_31_1_2030__23_0_59.fng");

  // The current time is used here, so only the fixed prefix and the extension can be checked.
  const std::string now = FingerBufferBase::MakeFileName();
  EXPECT_EQ(now.rfind("Finger_", 0), 0u);
  EXPECT_EQ(now.substr(now.size() - 4), ".fng");
}

}  // namespace
