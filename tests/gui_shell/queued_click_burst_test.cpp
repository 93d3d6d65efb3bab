// A long burst of clicks across every main button and every menu button,
// queued while the window runs a sequence of its own: each click runs on
// its own once the one before has ended, and one screen remains with at
// most one worker and its own displays.
#include <QWidget>

#include <random>
#include <vector>

#include "platform/ui/image_button.h"
#include "src/instrument/threads_base.h"
#include "src/shell/menu_frame.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/gui_shell/shown_screen.h"
#include "tests/support/queued_input.h"

namespace guishell {
namespace {

constexpr int kBurstLength = 60;
constexpr unsigned kBurstSeed = 20261213;

// Every main button and every button of every menu.
std::vector<WindowButton> EveryButton(TMainWin& window) {
  std::vector<WindowButton> buttons;
  for (int k = 1; k <= static_cast<int>(window.MainBut.size()); ++k) buttons.push_back({kMainButtons, k});
  for (int menu = 1; menu <= static_cast<int>(window.MenuFrames().size()); ++menu) {
    for (int k = 1; k <= window.MenuFrames()[static_cast<std::size_t>(menu - 1)]->ButtonCount(); ++k)
      buttons.push_back({menu, k});
  }
  return buttons;
}

TEST_F(MainWindowTest, ABurstOfQueuedClicksEndsWithOneScreenAndAtMostOneWorker) {
  StartWindow();
  const std::vector<WindowButton> buttons = EveryButton(*window_);
  std::mt19937 order(kBurstSeed);
  std::uniform_int_distribution<std::size_t> pick(0, buttons.size() - 1);
  for (int k = 0; k < kBurstLength; ++k) testsupport::QueueLeftClick(ButtonOf(*window_, buttons[pick(order)]));
  // The last main button shows a measuring screen.
  testsupport::QueueLeftClick(ButtonOf(*window_, {kMainButtons, 3}));
  // The burst arrives while the Locate menu's sonar enters.
  ButtonOf(*window_, {kMainButtons, 3}).Click();

  QWidget* shown = ExpectOneScreenAfterQueuedInput(*window_);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->objectName().toStdString(), "USonarFrame");
  EXPECT_LE(WorkersUsingInstrument(), 1);
}

}  // namespace
}  // namespace guishell
