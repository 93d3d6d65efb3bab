#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/shell/orvex_iv_unit.h"
#include "tests/gui_shell/program_folder.h"

namespace guishell {

// The real main window in this process, on a temporary program folder,
// against the simulated instrument (instant timing).
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the simulator's scene; `sceneText` adds sections to the test scene.
  void LoadScene(const std::string& sceneText = "");
  // Builds and shows the window; waits until it has linked up when `linked`.
  void StartWindow(bool linked = true);
  // Frees the window as the program's end does.
  void EndWindow();
  // Runs the program's message loop (with its idle pass) until it ends or
  // `timeoutMs` passed; returns whether it ended.
  bool RunMessageLoop(int timeoutMs);
  // Shows the analyzer's intensity view, a screen that counts what reaches it.
  void ShowIntensityView();
  // From now on a message box fails the test (as from the start).
  static void FailOnMessageBoxes();

  ProgramFolder folder_;
  std::unique_ptr<TMainWin> window_;
};

}  // namespace guishell
