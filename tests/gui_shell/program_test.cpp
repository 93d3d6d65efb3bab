// The staged program run as a child process from a copy of its folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <chrono>

#include "tests/gui_shell/program_folder.h"
#include "tests/support/temp_folder.h"

namespace guishell {
namespace {

constexpr int kProgramTimeoutMs = 180000;

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  std::chrono::milliseconds duration{0};
  std::string output;
};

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

// Starts ORVEX_IV in `folder` against the scene text, from another working
// folder, and waits for its end.
ProgramRun RunProgram(const ProgramFolder& folder, const std::string& scene) {
  folder.WriteFile("scene.ini", "[scene]\ntiming = instant\neeprom_file = " + folder.Path() + "eeprom.bin\n" + scene);
  testsupport::TempFolder elsewhere;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORVEX_SIM_SCENE", QString::fromStdString(folder.File("scene.ini")));
  environment.insert("ORVEX_SIM_TIMING", "instant");
  WithoutLeakCheck(environment);
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(QString::fromStdString(elsewhere.Path()));
  program.setProcessChannelMode(QProcess::MergedChannels);

  const auto start = std::chrono::steady_clock::now();
  program.start(QString::fromStdString(folder.File("ORVEX_IV")), {});
  ProgramRun run;
  run.finished = program.waitForFinished(kProgramTimeoutMs);
  if (!run.finished) program.kill();
  run.duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  run.exitCode = program.exitCode();
  run.status = program.exitStatus();
  run.output = program.readAll().toStdString();
  return run;
}

TEST(ProgramTest, WithoutInstrumentEndsThroughTheEndSplashAndKeepsItsFiles) {
  ProgramFolder folder(true);
  const ProgramRun run = RunProgram(folder, "[faults]\nunplugged = 1\n");

  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_GE(run.duration, std::chrono::milliseconds(3000));

  const std::string log = folder.ReadFile("log.txt");
  EXPECT_TRUE(HoldsInOrder(log, GoldenStartLines(folder.Path()))) << log;
  const std::string ini = folder.ReadFile("ORVEXIV.INI");
  for (const char* key : {"[FORM]", "Left=", "Top=", "Width=", "Height=", "MAXIMIZED="}) {
    EXPECT_NE(ini.find(key), std::string::npos) << key << " in\n" << ini;
  }
}

}  // namespace
}  // namespace guishell
