// Clicks that arrive while the main thread runs one of its own sequences
// (a screen's Leave and Enter, a volume ramp) wait until that sequence has
// ended and then run one after another: the last one wins, and one screen
// with one worker and its own displays remains.
#include <cctype>
#include <string>
#include <vector>

#include "platform/ui/image_button.h"
#include "src/instrument/threads_base.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/gui_shell/shown_screen.h"
#include "tests/support/pump_until.h"
#include "tests/support/queued_input.h"

namespace guishell {
namespace {

struct QueuedCase {
  const char* sequence;  // what the synchronous click runs
  std::vector<WindowButton> before;
  int workersBefore;  // once the screen shown before has settled
  WindowButton click;
  std::vector<WindowButton> queued;
  const char* shownAtEnd;
};

void PrintTo(const QueuedCase& value, std::ostream* out) { *out << value.sequence; }

class QueuedClicksTest : public MainWindowTest, public testing::WithParamInterface<QueuedCase> {
 protected:
  platform::ImageButton& Button(WindowButton button) const { return ButtonOf(*window_, button); }
};

// The queued clicks wait in the window system's queue; the synchronous
// click's sequence lets messages run at once.
TEST_P(QueuedClicksTest, RunAfterTheSequenceAndLeaveOneScreen) {
  StartWindow();
  for (const WindowButton button : GetParam().before) Button(button).Click();
  ASSERT_TRUE(testsupport::PumpUntil([] { return WorkersUsingInstrument() == GetParam().workersBefore; }, 60000));
  for (const WindowButton button : GetParam().queued) testsupport::QueueLeftClick(Button(button));
  Button(GetParam().click).Click();

  QWidget* shown = ExpectOneScreenAfterQueuedInput(*window_);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->objectName().toStdString(), GetParam().shownAtEnd);
  EXPECT_EQ(WorkersUsingInstrument(), 1);
}

constexpr int kMain = kMainButtons, kLocate = 3, kVlf = 4;

INSTANTIATE_TEST_SUITE_P(
    Sequences, QueuedClicksTest,
    testing::Values(
        // The field screen's Leave ramps the volume down.
        QueuedCase{"leave of the field screen", {{kMain, 3}, {kLocate, 2}}, 1, {kLocate, 1}, {{kLocate, 3}},
                   "UDigFieldLocateFrame"},
        // The VLF sonar leaves and the spectrum starts with a volume ramp;
        // the VLF button's place is then the Analyzer's fourth.
        QueuedCase{"VLF spectrum", {{kMain, 4}, {kVlf, 4}}, 1, {kVlf, 1}, {{kMain, 1}, {kVlf, 4}}, "UAudioFrame"},
        // From the help page nothing leaves: the fingerprint screen enters.
        QueuedCase{"enter", {{kMain, 9}}, 0, {kMain, 6}, {{kMain, 1}, {kMain, 4}}, "UVLFSpectFrame"}),
    [](const testing::TestParamInfo<QueuedCase>& info) {
      std::string name;
      for (const char c : std::string(info.param.sequence)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace guishell
