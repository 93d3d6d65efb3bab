/*
 * Keeps the program's log in memory and mirrors it to a file. WriteLog appends to the global
 * LogLines under a mutex and, when asked, rewrites the whole file from the list. ShowFatalError is
 * the common exit for errors.
 */
#include "src/services/log.h"

#include <cstdio>
#include <fstream>

#include "platform/core/main_thread.h"
#include "platform/core/process.h"
#include "platform/ui/message_box.h"
#include "src/services/app_dir.h"

LogLines* LogList = nullptr;

void LogLines::Append(std::string line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(std::move(line));
}

std::vector<std::string> LogLines::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogLines::SaveToFile(const std::string& path) const {
  std::string text;
  {
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_) {
      text += line;
      text += "\r\n";
    }
  }
  // Binary mode writes each CR LF as given, without newline translation. Truncating drops the old
  // contents, so the file holds exactly the list.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.flush();
  return static_cast<bool>(file);
}

namespace {

// Serialises appending and rewriting the file.
std::mutex writeMutex;
// One warning per run of failed writes, not one per line.
bool logFileFailing = false;

void FlushLogFile() {
  const std::string path = AppDir + "log.txt";
  if (LogList->SaveToFile(path)) {
    // A success resets the flag, so a later run of failures warns once again.
    logFileFailing = false;
  } else if (!logFileFailing) {
    logFileFailing = true;
    std::fprintf(stderr, "warning: the log file %s cannot be written; lines are kept in memory\n",
                 path.c_str());
  }
}

}  // namespace

void WriteLog(const std::string& text, bool flush) {
  if (LogList == nullptr) return;
  {
    std::lock_guard lock(writeMutex);
    LogList->Append(text);
    if (flush) FlushLogFile();
  }
  // This runs after the lock is released: a handler that logs in turn would otherwise block on the
  // non-recursive writeMutex.
  platform::ProcessMessages();
}

void WriteLogPair(const std::string& first, const std::string& second, bool flush) {
  WriteLog(first + "     " + second, flush);
}

void ShowFatalError(const std::string& text) {
  platform::ShowMessageBox(text, "Error", platform::MessageButtons::Ok);
  platform::EndProcess(kFatalExitCode);
}
