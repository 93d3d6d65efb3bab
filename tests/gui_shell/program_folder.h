#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace guishell {

// The staged program folder that the build fills (binary, simulator, pictures).
std::string StagedProgramFolder();

// A temporary program folder with copies of the staged picture folders;
// with `withProgram` also the program binary and the simulator library.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool withProgram = false);

  const std::string& Path() const { return folder_.Path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }
  void WriteFile(const std::string& name, const std::string& text) const { folder_.WriteFile(name, text); }
  std::string ReadFile(const std::string& name) const { return folder_.ReadFile(name); }
  bool Exists(const std::string& name) const;

 private:
  testsupport::TempFolder folder_;
};

// True when the log text holds every entry of `expected` in this order (other
// lines may come between).
bool HoldsInOrder(const std::string& text, const std::vector<std::string>& expected);

// The lines a start-up from `folder` logs in order, to the end of construction.
std::vector<std::string> GoldenStartLines(const std::string& folder);

}  // namespace guishell
