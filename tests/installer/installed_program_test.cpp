// The staged setup folder installed by Quillo's window, and the installed
// program started from its new folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "src/services/iniservice.h"
#include "tests/gui_shell/program_folder.h"  // HoldsInOrder, GoldenStartLines
#include "tests/gui_shell/program_run.h"
#include "tests/installer/setup_fixture.h"

namespace quillotest {
namespace {

namespace fs = std::filesystem;

using InstalledProgramTest = SetupFixture;

// Installs from the staged setup folder, then starts the installed program from its new folder;
// the start lines in the log file there show it found its data beside itself.
TEST_F(InstalledProgramTest, StartsFromItsNewFolderAndFindsItsDataThere) {
  quillo::SetupSystem system = System();
  system.sourceFolder = StagedSetupFolder();
  ASSERT_TRUE(RunSetup(system));
  // A failed setup logs its reason as its last line, so that line is printed.
  ASSERT_TRUE(Succeeded()) << LogLines().back();

  const std::string folder = DefaultInstallFolder() + "/";
  // The copy has to keep the owner's execute bit, or the installed program could not be started.
  EXPECT_EQ(fs::status(folder + "ORVEX_IV").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  // With the simulated instrument unplugged, the program takes its no-instrument end and exits by
  // itself, so the run can finish and be checked.
  const guishell::ProgramRun run = guishell::RunProgram(folder, "[faults]\nunplugged = 1\n");

  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::ifstream logFile(folder + "log.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(guishell::HoldsInOrder(log, guishell::GoldenStartLines(folder))) << log;
}

// The INI file a new installation starts with holds the program's own
// defaults: installing changes nothing the operator would see.
TEST(DefaultIniTest, HoldsTheProgramsDefaults) {
  testsupport::TempFolder installed;
  fs::copy_file(StagedSetupFolder() + "ORVEXIV.INI", installed.File("ORVEXIV.INI"));
  // An IniService over an empty folder finds no INI file, so every getter below gives the
  // program's built-in value.
  testsupport::TempFolder empty;
  const IniService shipped(installed.Path());
  const IniService defaults(empty.Path());

  EXPECT_EQ(shipped.LoadFormBounds(1280, 1024), defaults.LoadFormBounds(1280, 1024));
  EXPECT_EQ(shipped.GetGridColor(), defaults.GetGridColor());
  EXPECT_EQ(shipped.GetGridTransparence(), defaults.GetGridTransparence());
  EXPECT_EQ(shipped.GetGridSize(), defaults.GetGridSize());
  EXPECT_EQ(shipped.GetDisplayTextColor(), defaults.GetDisplayTextColor());
  EXPECT_EQ(shipped.GetDisplayDims(), defaults.GetDisplayDims());
  EXPECT_EQ(shipped.GetDisplayBgColor(), defaults.GetDisplayBgColor());
  EXPECT_EQ(shipped.GetSkinNumber(), defaults.GetSkinNumber());
  EXPECT_EQ(shipped.GetLanguageNumber(), defaults.GetLanguageNumber());
  // The two sets of outputs start from different values, so a getter that leaves its outputs
  // untouched cannot pass by chance.
  int shipped900 = 0, shipped1800 = 0, shipped2100 = 0, default900 = 1, default1800 = 1, default2100 = 1;
  shipped.GetGsmLevels(shipped900, shipped1800, shipped2100);
  defaults.GetGsmLevels(default900, default1800, default2100);
  EXPECT_EQ(shipped900, default900);
  EXPECT_EQ(shipped1800, default1800);
  EXPECT_EQ(shipped2100, default2100);
  // Each section must be in the shipped text itself, not only give values equal to the defaults.
  for (const char* section : {"[FORM]", "[GRID]", "[DISPLAY]", "[SKIN]", "[LANGUAGE]", "[SYSTEM]"}) {
    EXPECT_NE(installed.ReadFile("ORVEXIV.INI").find(section), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace quillotest
