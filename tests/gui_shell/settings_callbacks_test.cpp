// The settings window's callbacks reach every display of the display list.
#include <memory>

#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "tests/gui_shell/main_window_fixture.h"

namespace guishell {
namespace {

// Adds a display of its own to the global display list. TearDown clears the list before freeing
// the display and before the base class ends the window, so the list never points at a freed
// display.
class SettingsCallbackTest : public MainWindowTest {
 protected:
  void TearDown() override {
    Displays->Clear();
    display_.reset();
    MainWindowTest::TearDown();
  }
  StdDisplay& ListedDisplay() {
    display_ = std::make_unique<StdDisplay>(XBase, 1024, 768);
    Displays->Add(display_.get());
    return *display_;
  }

  std::unique_ptr<StdDisplay> display_;
};

TEST_F(SettingsCallbackTest, GridChangeReachesTheListedDisplays) {
  StartWindow();
  StdDisplay& display = ListedDisplay();
  // Arguments map to GridColor, GridAlpha and LineWidth; the integer width 3 must arrive as 3.0f.
  window_->SettingsWin->OnGridChange(0x123456, 77, 3);
  EXPECT_EQ(display.GridColor, 0x123456);
  EXPECT_EQ(display.GridAlpha, 77);
  EXPECT_EQ(display.LineWidth, 3.0f);
}

TEST_F(SettingsCallbackTest, DisplayChangeReachesTheListedDisplays) {
  StartWindow();
  StdDisplay& display = ListedDisplay();
  // The middle argument sets ShowUnit and the last the background colour, so text and background
  // colours must not be swapped.
  window_->SettingsWin->OnDisplayChange(0xC0C0C0, true, 0x102030);
  EXPECT_EQ(display.TextColor, 0xC0C0C0);
  EXPECT_EQ(display.BackgroundColor, 0x102030);
  EXPECT_TRUE(display.ShowUnit);
}

}  // namespace
}  // namespace guishell
