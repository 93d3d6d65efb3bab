// The staged program run as a child process from a copy of its folder.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/gui_shell/program_folder.h"
#include "tests/gui_shell/program_run.h"

namespace guishell {
namespace {

// The simulator reports the instrument unplugged; the program must still end by itself, normally
// and with exit code 0.
TEST(ProgramTest, WithoutInstrumentEndsThroughTheEndSplashAndKeepsItsFiles) {
  ProgramFolder folder(true);
  const ProgramRun run = RunProgram(folder.Path(), "[faults]\nunplugged = 1\n");

  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The run must last at least three seconds, so an immediate exit fails.
  EXPECT_GE(run.duration, std::chrono::milliseconds(3000));

  const std::string log = folder.ReadFile("log.txt");
  EXPECT_TRUE(HoldsInOrder(log, GoldenStartLines(folder.Path()))) << log;
  const std::string ini = folder.ReadFile("ORVEXIV.INI");
  // Each key need only appear somewhere in the INI text; its value and section are not checked.
  for (const char* key : {"[FORM]", "Left=", "Top=", "Width=", "Height=", "MAXIMIZED="}) {
    EXPECT_NE(ini.find(key), std::string::npos) << key << " in\n" << ini;
  }
}

}  // namespace
}  // namespace guishell
