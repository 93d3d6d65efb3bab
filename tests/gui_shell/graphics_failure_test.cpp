// A graphics device that cannot start ends the program: logged, shown and
// with a nonzero exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/ui/message_box.h"
#include "src/shell/orvex_iv_unit.h"
#include "tests/gui_shell/program_folder.h"

namespace guishell {
namespace {

// The death test runs in a fresh process that inherits the environment:
// the program folder travels there, and the driver of that process offers
// no more than OpenGL 3.0.
constexpr const char* kFolderVariable = "ORVEX_GUI_SHELL_DEATH_FOLDER";
constexpr const char* kDriverVersionVariable = "MESA_GL_VERSION_OVERRIDE";

void StartWithoutOpenGl33(const std::string& folder) {
  platform::SetMessagePresenter([](const std::string& text, const std::string& caption, platform::MessageButtons) {
    std::fprintf(stderr, "box %s: %s\n", caption.c_str(), text.c_str());
    return platform::MessageResult::Ok;
  });
  auto window = TMainWin::Create(nullptr, folder);
}

TEST(GraphicsFailureDeathTest, IsLoggedShownAndEndsWithNonzeroCode) {
  std::optional<ProgramFolder> folder;
  std::string path;
  if (const char* given = std::getenv(kFolderVariable)) {
    path = given;
  } else {
    folder.emplace();
    path = folder->Path();
    setenv(kFolderVariable, path.c_str(), 1);
    setenv(kDriverVersionVariable, "3.0", 1);
  }
  EXPECT_EXIT(StartWithoutOpenGl33(path), testing::ExitedWithCode(1),
              "box Error: The display device cannot be started");
  if (!folder) return;
  unsetenv(kFolderVariable);
  unsetenv(kDriverVersionVariable);

  const std::string log = folder->ReadFile("log.txt");
  EXPECT_TRUE(HoldsInOrder(log, {"Panels erzeugt...", "xBase     prüfen"})) << log;
  EXPECT_NE(log.find("xBase     fehlgeschlagen: "), std::string::npos) << log;
  EXPECT_EQ(log.find("xBase     gestartet"), std::string::npos) << log;
}

}  // namespace
}  // namespace guishell
