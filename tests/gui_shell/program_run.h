#pragma once

#include <QProcess>

#include <chrono>
#include <string>

namespace guishell {

// How a run of the staged program as a child process ended.
struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  std::chrono::milliseconds duration{0};
  std::string output;
};

// Starts ORVEX_IV in `folder` (ending with "/") against the scene text, from
// another working folder, and waits for its end. The scene file and the
// simulator's EEPROM file are kept in `folder`.
ProgramRun RunProgram(const std::string& folder, const std::string& scene);

}  // namespace guishell
