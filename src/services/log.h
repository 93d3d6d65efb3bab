#pragma once

#include <mutex>
#include <string>
#include <vector>

// The lines logged since the program started. Nothing is ever removed;
// a flushed log call rewrites AppDir + "log.txt" from the whole list.
class LogLines {
 public:
  void Append(std::string line);
  std::vector<std::string> Lines() const;
  // Writes every line, each ended by CR LF, replacing the file.
  bool SaveToFile(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Created and freed by the main window; while it is null, logging does nothing.
extern LogLines* LogList;

// Appends a line; with `flush` the whole list is written to the log file.
// Then lets the message queue run. A log file that cannot be written keeps
// the line in the list and warns once on stderr.
void WriteLog(const std::string& text, bool flush);
// As WriteLog with "first     second" (five blanks between).
void WriteLogPair(const std::string& first, const std::string& second, bool flush);

// Shows `text` in a box captioned "Error", then ends the program with a
// nonzero exit code. Callable from any thread.
[[noreturn]] void ShowFatalError(const std::string& text = "");

inline constexpr int kFatalExitCode = 1;

// Runs `body`; any exception ends the program through ShowFatalError with
// `where` ("Class::Method"), the program's rule for its own classes.
template <typename Body>
decltype(auto) GuardFatal(const char* where, Body&& body) {
  try {
    return body();
  } catch (...) {
    ShowFatalError(where);
  }
}
