#include "tests/gui_shell/program_run.h"

#include <QProcessEnvironment>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace guishell {
namespace {

constexpr int kProgramTimeoutMs = 180000;

// The staged program is a child process: when its X connection closes at
// exit the graphics driver unloads itself and its left-over blocks lose
// their library name, so no suppression of the system's graphics stack can
// name them. The child therefore runs without the leak check; the program's
// own objects are checked for leaks by the in-process window tests.
void WithoutLeakCheck(QProcessEnvironment& environment) {
  QString options = environment.value("ASAN_OPTIONS");
  if (!options.isEmpty()) options += ":";
  environment.insert("ASAN_OPTIONS", options + "detect_leaks=0");
}

}  // namespace

ProgramRun RunProgram(const std::string& folder, const std::string& scene) {
  const std::string sceneFile = folder + "scene.ini";
  std::ofstream(sceneFile) << "[scene]\ntiming = instant\neeprom_file = " + folder + "eeprom.bin\n" + scene;
  testsupport::TempFolder elsewhere;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORVEX_SIM_SCENE", QString::fromStdString(sceneFile));
  environment.insert("ORVEX_SIM_TIMING", "instant");
  WithoutLeakCheck(environment);
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(QString::fromStdString(elsewhere.Path()));
  program.setProcessChannelMode(QProcess::MergedChannels);

  const auto start = std::chrono::steady_clock::now();
  program.start(QString::fromStdString(folder + "ORVEX_IV"), {});
  ProgramRun run;
  run.finished = program.waitForFinished(kProgramTimeoutMs);
  if (!run.finished) program.kill();
  run.duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  run.exitCode = program.exitCode();
  run.status = program.exitStatus();
  run.output = program.readAll().toStdString();
  return run;
}

}  // namespace guishell
