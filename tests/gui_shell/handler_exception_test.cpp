// An exception in a handler of the running program is shown in the
// application's exception box and the message loop goes on.
#include <QCheckBox>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/message_loop.h"
#include "platform/ui/message_box.h"
#include "src/shell/settings.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/support/left_click.h"

namespace guishell {
namespace {

struct Box {
  std::string text, caption;
};

TEST_F(MainWindowTest, FailedIniWriteInASettingsHandlerIsShownAndTheLoopGoesOn) {
  StartWindow();
  auto boxes = std::make_shared<std::vector<Box>>();
  platform::SetMessagePresenter([boxes](const std::string& text, const std::string& caption, platform::MessageButtons) {
    boxes->push_back({text, caption});
    return platform::MessageResult::Ok;
  });
  // The INI file becomes a folder: every write fails.
  const std::string ini = folder_.File("ORVEXIV.INI");
  std::filesystem::remove(ini);
  std::filesystem::create_directory(ini);
  TSettingsWin& settings = *window_->SettingsWin;
  settings.show();

  // Two clicks inside the program's loop, then the end of the loop.
  bool quitReached = false;
  QTimer::singleShot(0, [&] { testsupport::LeftClick(*settings.CBDisplayDims); });
  QTimer::singleShot(0, [&] { testsupport::LeftClick(*settings.CBDisplayDims); });
  QTimer::singleShot(0, [&] {
    quitReached = true;
    platform::MessageLoop::Quit(0);
  });
  ASSERT_TRUE(RunMessageLoop(60000));
  EXPECT_TRUE(quitReached);
  ASSERT_EQ(boxes->size(), 2u);
  for (const Box& box : *boxes) {
    EXPECT_EQ(box.caption, "ORVEX_IV");
    EXPECT_NE(box.text.find("ORVEXIV.INI"), std::string::npos) << box.text;
  }
  EXPECT_TRUE(window_->isVisible());
  std::filesystem::remove(ini);
  FailOnMessageBoxes();
}

}  // namespace
}  // namespace guishell
