// Quillo's window, run for real against temporary folders and registry.
#include <sys/stat.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "installer/testunit.h"
#include "tests/installer/setup_fixture.h"
#include "tests/support/left_click.h"

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using quillo::ProgramFolderKind;
using quillo::SetupSystem;
using quillo::TMainWin;

// Inode number of a path; a failing stat is reported with the path and gives the zero-initialised
// value.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

using InstallTest = SetupFixture;

// No recorded path: the default folder is recorded, every subfolder is created and all nine copy
// items are logged in the table's order.
TEST_F(InstallTest, FirstRunRecordsTheDefaultFolderAndCopiesEverythingInOrder) {
  ASSERT_TRUE(RunSetup(System()));

  const std::string folder = DefaultInstallFolder();
  EXPECT_EQ(LogLines(), Lines({HeadLines(),
                               {"Install Path nicht registriert...", folder},
                               SubfolderLines(folder),
                               CopyLines(folder, 9)}));
  EXPECT_TRUE(Succeeded());
  EXPECT_EQ(window_->Label1->text(), "Install ORVEX V 0.938");
  EXPECT_EQ(window_->windowTitle(), "MainWin");
  EXPECT_EQ(RecordedInstallPath(), folder);

  // The source arrives whole, with permissions; the program reads "meshes".
  std::vector<std::string> expected = Tree(Source());
  // Docs and Finger are made by the setup itself and have no counterpart in the source tree.
  expected.insert(expected.end(), {"Docs/", "Finger/"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Tree(folder), expected);
  // The lower-case folder name is kept as it stands; no differently cased copy appears.
  EXPECT_TRUE(fs::exists(folder + "/meshes/scene.x"));
  EXPECT_FALSE(fs::exists(folder + "/Meshes"));
}

// A second run finds the recorded path, so it logs no folder lines and only the first eight copy
// items. The operator's INI keeps its text, while the older picture is overwritten with the
// source's.
TEST_F(InstallTest, SecondRunKeepsTheRecordAndTheOperatorsIni) {
  ASSERT_TRUE(RunSetup(System()));
  ASSERT_TRUE(Succeeded());
  const std::string folder = DefaultInstallFolder();
  const std::string settings = "[LANGUAGE]\r\nLANG_NR=2\r\n[SKIN]\r\nSKIN_NR=3\r\n";
  home_.WriteFile("opt/ORVEXIV/ORVEXIV.INI", settings);
  home_.WriteFile("opt/ORVEXIV/Elements/Panel101101.jpg", "an older picture");
  const std::string registry = home_.ReadFile("config/ORVEXIV/registry.ini");
  // The inode is compared as well as the bytes, because a file replaced by one with the same text
  // would pass the byte check.
  const ino_t registryInode = InodeOf(RegistryFile());

  ASSERT_TRUE(RunSetup(System()));

  EXPECT_EQ(LogLines(), Lines({HeadLines(), CopyLines(folder, 8)}));
  EXPECT_TRUE(Succeeded());
  EXPECT_EQ(home_.ReadFile("opt/ORVEXIV/ORVEXIV.INI"), settings);
  EXPECT_EQ(home_.ReadFile("opt/ORVEXIV/Elements/Panel101101.jpg"), "panel picture");
  EXPECT_EQ(home_.ReadFile("config/ORVEXIV/registry.ini"), registry);
  EXPECT_EQ(InodeOf(RegistryFile()), registryInode) << "the registry file was not rewritten";
}

// A recorded path with spaces is used verbatim. Elements already exists, so the subfolder lines
// start at the table's second entry and run for seven entries, and the default programs folder is
// never created.
TEST_F(InstallTest, ARecordedFolderIsUsedAsItStands) {
  const std::string folder = home_.File("my programs/ORVEX here");
  RecordInstallPath(folder);
  fs::create_directories(folder + "/Elements");

  ASSERT_TRUE(RunSetup(System()));

  EXPECT_EQ(LogLines(), Lines({HeadLines(), SubfolderLines(folder, 1, 7), CopyLines(folder, 9)}));
  EXPECT_TRUE(Succeeded());
  EXPECT_EQ(window_->InstallFolder(), folder);
  EXPECT_FALSE(fs::exists(ProgramsFolder()));
  EXPECT_EQ(RecordedInstallPath(), folder);
}

// One failing run: name is the test's name, prepare changes the fixture or the system before the
// run, and log builds the expected lines from the fixture, since the paths depend on the temporary
// home.
struct FailureCase {
  const char* name;
  std::function<void(SetupFixture&, SetupSystem&)> prepare;
  std::function<std::vector<std::string>(const SetupFixture&)> log;
  // What must not be there afterwards (relative to the temporary home).
  std::vector<std::string> absent;
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class InstallFailureTest : public SetupFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallFailureTest, StopsWithItsLoggedReasonAndTheRedResult) {
  SetupSystem system = System();
  GetParam().prepare(*this, system);
  // RecordedInstallPath gives "<no key>" when the key cannot be opened; that case has nothing to
  // compare afterwards.
  const std::string recordedBefore = RecordedInstallPath();

  ASSERT_TRUE(RunSetup(system));

  EXPECT_EQ(LogLines(), GetParam().log(*this));
  EXPECT_TRUE(Failed());
  for (const std::string& name : GetParam().absent) EXPECT_FALSE(fs::exists(home_.File(name))) << name;
  if (recordedBefore != "<no key>") {
    EXPECT_EQ(RecordedInstallPath(), recordedBefore) << "a failed setup records nothing new";
  }
}

// The default install folder, relative to the temporary home, for the absent lists.
const std::string kDefault = "opt/ORVEXIV";

// The log of a setup that knows no base folder for the user's programs.
std::vector<std::string> WithoutProgramsFolder(const SetupFixture&) {
  // Compared with HeadLines, the second line reads "OS Version unbekannt" and an empty line stands
  // where the programs folder would be.
  return {"OS = Linux 6.1",
          "OS Version unbekannt",
          "",
          "Registry geöffnet",
          "Install Path nicht registriert...",
          "Kein Programmordner bekannt, Install Path nicht gesetzt..."};
}

// The log of a first run into the default folder that stops after `copied`
// items with `failure`.
std::function<std::vector<std::string>(const SetupFixture&)> StoppedAfter(size_t copied, std::string failure) {
  // Captures by value, because the returned function is called long after StoppedAfter has
  // returned.
  return [copied, failure](const SetupFixture& f) {
    const std::string folder = f.DefaultInstallFolder();
    return Lines({f.HeadLines(), {"Install Path nicht registriert...", folder}, SubfolderLines(folder),
                  CopyLines(folder, copied), {failure}});
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallFailureTest,
    ::testing::Values(
        FailureCase{"RecordedRelativePath",
                    [](SetupFixture& f, SetupSystem&) { f.RecordInstallPath("ORVEXIV"); },
                    [](const SetupFixture& f) {
                      // A relative recorded path stops the run right after the head, before any
                      // folder is made.
                      return Lines({f.HeadLines(), {"Install Path ist kein absoluter Pfad: ORVEXIV"}});
                    },
                    {"opt"}},
        FailureCase{"NoProgramsFolder",
                    [](SetupFixture&, SetupSystem& system) { system.programFilesFolder.clear(); },
                    WithoutProgramsFolder,
                    {"opt"}},
        FailureCase{"RelativeProgramsFolder",
                    [](SetupFixture&, SetupSystem& system) { system.programFilesFolder = "opt/"; },
                    WithoutProgramsFolder,
                    {"opt"}},
        FailureCase{"UnwritableBase",
                    [](SetupFixture& f, SetupSystem&) { f.home_.WriteFile("opt", "a file, not a folder"); },
                    [](const SetupFixture& f) {
                      // "opt" is a file here, so the default folder cannot be made; the absent
                      // list stays empty because that file exists.
                      return Lines({f.HeadLines(),
                                    {"Install Path nicht registriert...",
                                     f.DefaultInstallFolder() + " kann nicht erzeugt werden..."}});
                    },
                    {}},
        FailureCase{"SubfolderCannotBeCreated",
                    [](SetupFixture& f, SetupSystem&) {
                      // The default folder exists beforehand, so no folder line is logged; five
                      // subfolders are made before Sounds, which is a file, fails. Neither the
                      // later subfolders nor any copied item appear.
                      fs::create_directories(f.DefaultInstallFolder());
                      f.home_.WriteFile(kDefault + "/Sounds", "a file, not a folder");
                    },
                    [](const SetupFixture& f) {
                      const std::string folder = f.DefaultInstallFolder();
                      return Lines({f.HeadLines(),
                                    {"Install Path nicht registriert..."},
                                    SubfolderLines(folder, 0, 5),
                                    {folder + "/Sounds kann nicht erzeugt werden..."}});
                    },
                    {kDefault + "/USB Driver", kDefault + "/Docs", kDefault + "/Elements/Panel101101.jpg"}},
        FailureCase{"MissingSourceFolder",
                    [](SetupFixture& f, SetupSystem&) { fs::remove_all(f.Source("Sounds")); },
                    StoppedAfter(3, "Fehler Copy Sounds..."),
                    {kDefault + "/ORVEX_IV", kDefault + "/libusb2.so", kDefault + "/ORVEXIV.INI"}},
        FailureCase{"MissingProgram",
                    [](SetupFixture& f, SetupSystem&) { fs::remove(f.Source("ORVEX_IV")); },
                    StoppedAfter(6, "Fehler Copy ORVEX_IV..."),
                    {kDefault + "/libusb2.so", kDefault + "/ORVEXIV.INI"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Both opening and writing the registry fail and are logged, yet the run goes on into the default
// folder and succeeds.
TEST_F(InstallTest, AnUnusableRegistryIsLoggedAndTheDefaultFolderStillInstalled) {
  fs::create_directories(RegistryFile());  // a folder in place of the file

  ASSERT_TRUE(RunSetup(System()));

  const std::string folder = DefaultInstallFolder();
  EXPECT_EQ(LogLines(), Lines({{"OS = Linux 6.1", "64 Bit version", ProgramsFolder(),
                                "Fehler beim öffnen der Registry...", "Install Path nicht registriert...",
                                "Fehler beim Schreiben der Registry...", folder},
                               SubfolderLines(folder),
                               CopyLines(folder, 9)}));
  EXPECT_TRUE(Succeeded());
}

TEST_F(InstallTest, SystemAndMachineAreLoggedAndTheStepsGoOn) {
  struct Case {
    platform::SystemVersion version;
    std::vector<std::string> head;
    ProgramFolderKind kind;
  };
  // A false third flag, or a default-built version, gives the unsupported line; the fourth flag
  // chooses between the 64-bit and 32-bit lines and the folder kind.
  const Case cases[] = {
      {{true, "Linux 6.1", true, true}, {"OS = Linux 6.1", "64 Bit version"}, ProgramFolderKind::Bits64},
      {{true, "Linux 5.10", true, false}, {"OS = Linux 5.10", "32 Bit version"}, ProgramFolderKind::Bits32},
      {{true, "FreeBSD 14.0", false, true}, {"Diese OS wird nicht unterstützt", "64 Bit version"},
       ProgramFolderKind::Bits64},
      {platform::SystemVersion{}, {"Diese OS wird nicht unterstützt", "32 Bit version"}, ProgramFolderKind::Bits32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head.front() + ", " + c.head.back());
    SetupSystem system = System();
    system.version = c.version;
    // Only the constructor runs: the window is never shown, so nothing is copied and the next case
    // replaces the window.
    window_ = std::make_unique<TMainWin>(system);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              Lines({c.head, {ProgramsFolder(), "Registry geöffnet"}}));
    EXPECT_EQ(window_->FolderKind(), c.kind);
    EXPECT_EQ(window_->InstallFolder(), DefaultInstallFolder());
  }
}

// The one-second start and the pauses between items run on the window's own
// timers; the test takes each tick itself and never serves the queue, so
// the real timers cannot tick in between.
TEST_F(InstallTest, TheRunStartsOnItsTimerAndCopiesOneItemPerPause) {
  // System(true) keeps the real start delay and pauses.
  window_ = std::make_unique<TMainWin>(System(true));
  const std::string folder = DefaultInstallFolder();
  const std::vector<std::string> prepared = LogLines();
  // The folders are created in the constructor, before the window is shown.
  EXPECT_EQ(prepared.back(), folder + "/Docs") << "the folders exist before the window is shown";
  EXPECT_FALSE(window_->Timer1.Enabled());
  EXPECT_FALSE(window_->Started());

  window_->show();
  EXPECT_TRUE(window_->Started());
  EXPECT_TRUE(window_->Timer1.Enabled());
  EXPECT_EQ(window_->Timer1.Interval(), 1000u);
  EXPECT_EQ(LogLines(), prepared) << "nothing is copied before the timer ticks";

  // The start timer ticks once and turns itself off; that tick copies only the first item and arms
  // the 200 ms pause.
  window_->OnTimer1();
  EXPECT_FALSE(window_->Timer1.Enabled());
  EXPECT_TRUE(fs::exists(folder + "/Elements/Panel101101.jpg"));
  EXPECT_FALSE(fs::exists(folder + "/Images/Splash.jpg"));
  EXPECT_EQ(window_->PauseTimer.Interval(), 200u);

  const std::vector<std::string> copied = CopyLines(folder, 9);
  size_t pauses = 0;
  // Before each pause tick the log holds the items copied so far, and the result label and OK
  // button stay hidden until the last pause.
  while (window_->PauseTimer.Enabled()) {
    ASSERT_LT(pauses, copied.size());
    EXPECT_EQ(LogLines(), Lines({prepared, {copied.begin(), copied.begin() + pauses + 1}}));
    EXPECT_FALSE(window_->Label2->isVisible());
    EXPECT_FALSE(window_->Button1->isVisible());
    ++pauses;
    window_->OnPauseTimer();
  }
  EXPECT_EQ(pauses, copied.size()) << "a pause after every item, the last one included";
  EXPECT_TRUE(Succeeded());

  // Showing the window a second time must not arm the start timer or copy anything again.
  window_->hide();
  window_->show();
  EXPECT_FALSE(window_->Timer1.Enabled()) << "showing the window again starts nothing";
  EXPECT_EQ(LogLines().size(), prepared.size() + copied.size());

  testsupport::LeftClick(*window_->Button1);
  EXPECT_FALSE(window_->isVisible()) << "OK closes the window";
}

}  // namespace
}  // namespace quillotest
