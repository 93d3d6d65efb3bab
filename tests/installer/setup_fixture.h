#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/setup_system.h"
#include "installer/testunit.h"
#include "tests/support/temp_folder.h"

namespace quillotest {

// The staged setup folder that the build fills.
std::string StagedSetupFolder();

// A setup against folders of its own: a source folder with everything the
// copy run takes (unless a test hands in another), a base folder for the
// user's programs that does not exist yet, and a registry file, all below
// temporary folders. The window is created by the test.
class SetupFixture : public ::testing::Test {
 public:
  SetupFixture();

  // The system a setup sees here: Linux 6.1 on a 64-bit machine, pauses of
  // 1 ms (the real ones with `realPauses`).
  quillo::SetupSystem System(bool realPauses = false) const;

  // Creates the window on `system`, shows it and serves the queue until the
  // result is shown (false when it is not shown in time).
  bool RunSetup(const quillo::SetupSystem& system);

  std::string ProgramsFolder() const { return home_.File("opt/"); }
  std::string DefaultInstallFolder() const { return ProgramsFolder() + "ORVEXIV"; }
  std::string RegistryFile() const { return home_.File("config/ORVEXIV/registry.ini"); }
  std::string Source(const std::string& name = "") const { return source_.File(name); }

  // The value recorded under the setup's key, or "<no key>".
  std::string RecordedInstallPath() const;
  void RecordInstallPath(const std::string& path) const;

  std::vector<std::string> LogLines() const;
  bool Succeeded() const;  // the result is shown, green and successful
  bool Failed() const;     // the result is shown, red and failed

  // The lines of the preparation before the registry value is read, for a
  // 64-bit Linux with the base folder of the user's programs.
  std::vector<std::string> HeadLines() const;

  testsupport::TempFolder source_;
  testsupport::TempFolder home_;
  std::unique_ptr<quillo::TMainWin> window_;
};

// The log lines of the subfolders created in `folder`, from `first` on.
std::vector<std::string> SubfolderLines(const std::string& folder, size_t first = 0, size_t count = 8);

// The log lines of the first `count` copied items into `folder`.
std::vector<std::string> CopyLines(const std::string& folder, size_t count);

// Joins line lists.
std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts);

// Every file and folder below `folder`, relative, sorted; files with their
// contents and permission bits.
std::vector<std::string> Tree(const std::string& folder);

}  // namespace quillotest
