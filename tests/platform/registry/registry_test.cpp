/*
 * Tests for Registry, a key and value store kept in an INI-style file. Backslash key paths become
 * bracketed sections, values are written quoted with CRLF line ends, names and values that the
 * format could not hold are refused without touching the file, and each write replaces the file by
 * renaming a new one over it. The fixture gives every test a fresh temporary folder and a Registry
 * whose file lies two folders below that folder, so the file and its folders exist only once a key
 * is created.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::Registry;
using testsupport::ScopedEnvironment;

// The leading separator is dropped in the stored section name.
constexpr char kKey[] = "\\Software\\ORVEXIV";

class RegistryTest : public ::testing::Test {
 protected:
  std::string File() const { return folder_.File("user/ORVEXIV/registry.ini"); }
  std::string Stored() const { return folder_.ReadFile("user/ORVEXIV/registry.ini"); }

  testsupport::TempFolder folder_;
  // This member must stay declared after folder_, because File() reads folder_ while registry_ is
  // being constructed.
  Registry registry_{File()};
};

TEST(RegistryFileTest, ThePerUserFileLiesInTheSettingsFolder) {
  {
    ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(Registry::UserFile(), "/cfg/ORVEXIV/registry.ini");
    // A default-constructed Registry uses UserFile().
    EXPECT_EQ(Registry().FileName(), "/cfg/ORVEXIV/registry.ini");
  }
  ScopedEnvironment home("HOME", "/home/op");
  // Unsetting XDG_CONFIG_HOME makes the path fall back to HOME/.config.
  ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(Registry::UserFile(), "/home/op/.config/ORVEXIV/registry.ini");
}

TEST_F(RegistryTest, CreatingAKeyMakesItsFolderAndSection) {
  // Without create, a missing key fails and no file or folder is made.
  EXPECT_FALSE(registry_.OpenKey(kKey, false));
  EXPECT_FALSE(std::filesystem::exists(File()));

  ASSERT_TRUE(registry_.OpenKey(kKey, true));
  EXPECT_TRUE(registry_.HasOpenKey());
  EXPECT_EQ(Stored(), "[Software\\ORVEXIV]\r\n");
  struct stat info {};
  ASSERT_EQ(stat(folder_.File("user").c_str(), &info), 0);
  // The folder's permission bits must be 0700.
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "a new settings folder is the user's alone";

  Registry again(File());
  // A lowercase path with a trailing separator finds the same section.
  EXPECT_TRUE(again.OpenKey("software\\orvexiv\\", false)) << "key names ignore case and edge separators";
  // A value that is missing reads as an empty string.
  EXPECT_EQ(again.ReadString("InstallPath"), "");
  EXPECT_EQ(Stored(), "[Software\\ORVEXIV]\r\n") << "opening an existing key writes nothing";
}

TEST_F(RegistryTest, ValuesComeBackAsTheyWereWritten) {
  ASSERT_TRUE(registry_.OpenKey(kKey, true));
  // These values hold characters the format uses itself (=, ;, [, #, quotes), non-ASCII UTF-8, an
  // empty string, and 2047 characters, the longest accepted, since 2048 is refused below.
  const std::string values[] = {
      "/home/op/.local/opt/ORVEXIV",
      "  blanks at both ends  ",
      "\"quoted\"",
      "'single'",
      "a=b; [c] #d",
      "Grüße aus Köln",
      "",
      std::string(2047, 'x'),
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(registry_.WriteString("InstallPath", value));
    EXPECT_EQ(registry_.ReadString("InstallPath"), value);
    // A fresh instance rereads the file, so this shows the file still parses after every write.
    EXPECT_EQ(Registry(File()).OpenKey(kKey, false), true);
  }
}

TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeysKeepTheirOwnValues) {
  ASSERT_TRUE(registry_.OpenKey(kKey, true));
  ASSERT_TRUE(registry_.WriteString("InstallPath", "/a"));
  ASSERT_TRUE(registry_.WriteString("Other", "/b"));
  // The same name in other case overwrites in place. The file below keeps the first spelling and
  // the first position, before Other.
  ASSERT_TRUE(registry_.WriteString("INSTALLPATH", "/c"));
  EXPECT_EQ(registry_.ReadString("installpath"), "/c");

  Registry second(File());
  ASSERT_TRUE(second.OpenKey("Software\\Other", true));
  EXPECT_EQ(second.ReadString("InstallPath"), "");
  ASSERT_TRUE(second.WriteString("InstallPath", "/d"));

  // The first instance still reads its own value after the second instance rewrote the file.
  // Sections appear in the order they were created.
  EXPECT_EQ(registry_.ReadString("InstallPath"), "/c");
  EXPECT_EQ(Stored(), "[Software\\ORVEXIV]\r\nInstallPath=\"/c\"\r\nOther=\"/b\"\r\n"
                      "[Software\\Other]\r\nInstallPath=\"/d\"\r\n");
}

TEST_F(RegistryTest, WhatCannotBeStoredIsRefusedAndChangesNothing) {
  EXPECT_FALSE(registry_.WriteString("InstallPath", "/x")) << "no key open";
  EXPECT_EQ(registry_.ReadString("InstallPath"), "");
  // The refused paths are: empty, a separator only, a bracket, an empty segment, a newline and a
  // leading blank.
  for (const char* path : {"", "\\", "A]B", "A\\\\B", "A\nB", " A"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(registry_.OpenKey(path, true));
    EXPECT_FALSE(registry_.HasOpenKey());
  }
  // None of the refused opens created the file.
  EXPECT_FALSE(std::filesystem::exists(File()));

  ASSERT_TRUE(registry_.OpenKey(kKey, true));
  ASSERT_TRUE(registry_.WriteString("InstallPath", "/kept"));
  const std::string before = Stored();
  // The refused names are: empty, blanks at either edge, '=', a leading '[' or ';', and a newline.
  for (const char* name : {"", " lead", "trail ", "a=b", "[a", ";a", "a\nb"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(registry_.WriteString(name, "/x"));
  }
  // The string of length 3 keeps its embedded NUL, and 2048 characters is one more than the
  // longest value accepted.
  for (const std::string& value : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3),
                                   std::string(2048, 'x')}) {
    EXPECT_FALSE(registry_.WriteString("InstallPath", value));
  }
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(registry_.ReadString("InstallPath"), "/kept");

  registry_.CloseKey();
  EXPECT_FALSE(registry_.HasOpenKey());
  EXPECT_EQ(registry_.ReadString("InstallPath"), "");
}

TEST_F(RegistryTest, AnUnusableFileOpensNoKey) {
  // A folder sits at the file's own path, so the file cannot be written.
  std::filesystem::create_directories(File());  // a folder in place of the file
  EXPECT_FALSE(registry_.OpenKey(kKey, true));
  EXPECT_FALSE(registry_.HasOpenKey());

  testsupport::TempFolder other;
  other.WriteFile("blocked", "a file where the folder should be");
  Registry blocked(other.File("blocked/ORVEXIV/registry.ini"));
  EXPECT_FALSE(blocked.OpenKey(kKey, true));
  // An empty file name opens nothing either.
  EXPECT_FALSE(Registry("").OpenKey(kKey, true));
}

TEST_F(RegistryTest, AWriteReplacesTheWholeFile) {
  ASSERT_TRUE(registry_.OpenKey(kKey, true));
  struct stat before {};
  ASSERT_EQ(stat(File().c_str(), &before), 0);
  ASSERT_TRUE(registry_.WriteString("InstallPath", "/x"));
  struct stat after {};
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  // A new inode shows the file was replaced rather than rewritten in place.
  EXPECT_NE(before.st_ino, after.st_ino) << "written beside and renamed over";
  const std::filesystem::directory_iterator entries(folder_.File("user/ORVEXIV"));
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "no temporary file left";
}

}  // namespace
