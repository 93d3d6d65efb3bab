/*
 * Checks that the home, settings and programs folders come from HOME and XDG_CONFIG_HOME when
 * those hold absolute paths. Otherwise they come from the user's password entry, with .config
 * added for settings. Each folder ends in exactly one slash. Also checks the reported system name
 * and pointer width.
 */
#include "platform/core/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <regex>
#include <string>

#include "platform/core/system_version.h"
#include "tests/support/scoped_environment.h"

namespace {

using testsupport::ScopedEnvironment;

// Home folder from the password database for the current user id, with a slash appended. It is
// empty if getpwuid finds no entry, and the fallback cases expect that value.
std::string HomeOfThisUser() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? std::string(entry->pw_dir) + "/" : std::string();
}

TEST(UserFoldersTest, FolderOfTheEnvironmentOrTheUserEntry) {
  struct Case {
    const char* name;
    std::optional<std::string> home;
    std::optional<std::string> config;
    std::string expectedHome;
    std::string expectedConfig;
  };
  const std::string database = HomeOfThisUser();
  const Case cases[] = {
      {"both set", "/home/op", "/etc/op-config", "/home/op/", "/etc/op-config/"},
      {"trailing separators kept once", "/home/op/", "/cfg/", "/home/op/", "/cfg/"},
      {"no settings folder set", "/home/op", std::nullopt, "/home/op/", "/home/op/.config/"},
      {"a relative settings folder is ignored", "/home/op", "cfg", "/home/op/", "/home/op/.config/"},
      {"an empty settings folder is ignored", "/home/op", "", "/home/op/", "/home/op/.config/"},
      {"no home set", std::nullopt, std::nullopt, database, database + ".config/"},
      {"a relative home is ignored", "op", std::nullopt, database, database + ".config/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment home("HOME", c.home);
    ScopedEnvironment config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(platform::UserHomeFolder(), c.expectedHome);
    EXPECT_EQ(platform::UserConfigFolder(), c.expectedConfig);
    // The programs folder follows the expected home folder in every case, whichever source that
    // home came from.
    EXPECT_EQ(platform::UserProgramsFolder(), c.expectedHome + ".local/opt/");
  }
}

TEST(SystemVersionTest, NamesTheRunningSystemWithItsRelease) {
  const platform::SystemVersion version = platform::QuerySystemVersion();
  EXPECT_TRUE(version.known);
  EXPECT_TRUE(version.isTarget);
  EXPECT_TRUE(std::regex_match(version.name, std::regex("Linux [0-9]+\\.[0-9]+"))) << version.name;
  EXPECT_EQ(version.is64Bit, sizeof(void*) == 8);  // this build runs natively
}

}  // namespace
