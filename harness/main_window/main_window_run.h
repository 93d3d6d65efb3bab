#pragma once
// The real main window in this process against the simulated instrument
// beside the binary (libusb2.so), on a scratch copy of a staged program
// folder, as the benchmarks that drive the whole program start it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "src/shell/orvex_iv_unit.h"

namespace harness {

// A program folder of its own under /tmp: the data folders of the staged
// program folder `stagedFolder` copied, the settings and log written there;
// removed again at the end.
class ScratchProgramFolder {
 public:
  // `name` starts the temporary folder's name.
  ScratchProgramFolder(const std::string& stagedFolder, const std::string& name);
  ~ScratchProgramFolder();
  ScratchProgramFolder(const ScratchProgramFolder&) = delete;
  ScratchProgramFolder& operator=(const ScratchProgramFolder&) = delete;
  // Ends with "/".
  std::string Path() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

// Serves the main thread until `done` holds or `timeoutMs` passed; whether
// it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

// Makes the application object as the program's main does (its first
// argument from `argv`), with the fonts the forms name substituted and
// message boxes written to stderr and answered Ok, so that nothing waits
// for a user; runs `run` and returns what it returns.
int RunInApplication(char** argv, const std::function<int()>& run);

// Creates the main window on `folder`, shows it at the screen's origin and
// waits until it has linked up with the instrument and has its display
// view; null (with the reason on stderr) when it did not within `timeoutMs`.
std::unique_ptr<TMainWin> StartLinkedMainWindow(const ScratchProgramFolder& folder, int timeoutMs);

}  // namespace harness
