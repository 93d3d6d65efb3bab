/*
 * Builds temporary copies of the staged program folder and checks start-up log text. ProgramFolder
 * copies the four picture folders, and on request the binary and simulator library, into the
 * TempFolder it holds; its other members read and write through that folder. GoldenStartLines
 * gives the log entries a start-up from a folder writes, and HoldsInOrder checks that a log holds
 * each of them after the previous one.
 */
#include "tests/gui_shell/program_folder.h"

#include <filesystem>
#include <vector>

namespace guishell {

namespace fs = std::filesystem;

// The build's string macro is joined with "/" at compile time, so the result always ends in a
// slash; GoldenStartLines and the path joins elsewhere rely on that.
std::string StagedProgramFolder() { return ORVEX_TEST_APP_DIR "/"; }

ProgramFolder::ProgramFolder(bool withProgram) {
  const fs::path staged = StagedProgramFolder();
  // The throwing overloads of fs::copy and fs::copy_file are used, so a missing staged folder or
  // file ends the constructor with an exception.
  for (const char* folder : {"Elements", "Images", "meshes", "Finger"}) {
    fs::copy(staged / folder, fs::path(Path()) / folder, fs::copy_options::recursive);
  }
  if (withProgram) {
    for (const char* file : {"ORVEX_IV", "libusb2.so"}) fs::copy_file(staged / file, fs::path(Path()) / file);
  }
}

bool ProgramFolder::Exists(const std::string& name) const { return fs::exists(File(name)); }

// Each entry must be followed by "\r\n", but it may be the tail of a longer line. The search
// resumes at the found entry's line end, so entries match in order and a repeated entry needs a
// later occurrence. GoldenStartLines holds the frame-button lines twice, so the log must log them
// twice. An empty list always holds.
bool HoldsInOrder(const std::string& text, const std::vector<std::string>& expected) {
  std::size_t at = 0;
  for (const std::string& line : expected) {
    const std::size_t found = text.find(line + "\r\n", at);
    if (found == std::string::npos) return false;
    at = found + line.size();
  }
  return true;
}

std::vector<std::string> GoldenStartLines(const std::string& folder) {
  // `folder` is joined without a separator, so it must end in "/", as ProgramFolder::Path does in
  // RunProgram's callers.
  const std::string tryFrameButtons = "Versuch Open     " + folder + "Elements/FrameBut101101.bmp";
  const std::string openFrameButtons = "Open     " + folder + "Elements/FrameBut101101.jpg";
  return {
      "Panels erzeugt...",     "xBase     prüfen",      "xBase     gestartet",   "vor Frames...",
      tryFrameButtons,         openFrameButtons,        "nach Frames...",        "vor Test...",
      "vor TestMesh->Open...", "nach Test...",          "nach InitHardware...",  "nach UpdateFromIni...",
      tryFrameButtons,         openFrameButtons,        "nach InitSkin...",      "nach ClearInfo...",
  };
}

}  // namespace guishell
