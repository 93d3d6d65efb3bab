// Start-up, link-up and the ends of the program, in this process.
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <filesystem>

#include "platform/core/thread.h"
#include "platform/core/timer.h"
#include "platform/ui/image_button.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/shell/analyzerframeunit.h"
#include "src/services/instrument_sequence.h"
#include "src/services/log.h"
#include "src/shell/splashoutunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"
#include "tests/support/show_watcher.h"

namespace guishell {
namespace {

using Clock = std::chrono::steady_clock;

// Rebuilds the log list as one text, each line ended by CR LF, so HoldsInOrder can search it the
// same way as the log file read from disk.
std::string LogText() {
  std::string text;
  for (const std::string& line : LogList->Lines()) text += line + "\r\n";
  return text;
}

// One case: the language number written into the INI file and the info text expected after the
// link-up.
struct LinkUpText {
  int language;
  const char* text;
};

// gtest prints a case through this overload, so a failing case is named by its language number.
void PrintTo(const LinkUpText& value, std::ostream* out) { *out << "language " << value.language; }

class LinkUpInfoTest : public MainWindowTest, public testing::WithParamInterface<LinkUpText> {};

TEST_P(LinkUpInfoTest, ShowsTheLinkUpTextForTwoSecondsAndTheAnalyzer) {
  // The INI file holds only the language section, so every other setting comes from the program's
  // defaults.
  folder_.WriteFile("ORVEXIV.INI", "[LANGUAGE]\r\nLANG_NR=" + std::to_string(GetParam().language) + "\r\n");
  StartWindow();

  EXPECT_TRUE(window_->AnalyzerFrame->isVisible());
  EXPECT_TRUE(window_->AnalyzerFrame->UAnalyzerFrame->isVisible());
  EXPECT_FALSE(window_->PollingTimer->Enabled());
  EXPECT_FALSE(window_->NoLinkUpTimer->Enabled());
  // The spectrum view's start (its volume ramp lets messages run) may take
  // longer than the text's two seconds, so the text may already be hidden;
  // it is the last one the info line showed.
  EXPECT_EQ(window_->InfoLabel->text().toStdString(), GetParam().text);
  EXPECT_EQ(window_->InfoPanelTimer->Interval(), 2000u);

  // The label hides only after the info-panel timer has run; the 20-second ceiling leaves room for
  // a slow start.
  EXPECT_TRUE(testsupport::PumpUntil([this] { return !window_->InfoLabel->isVisible(); }, 20000));
  EXPECT_TRUE(HoldsInOrder(LogText(), GoldenStartLines(folder_.Path()))) << LogText();
}

// Languages 0 to 3; the texts for 0, 2 and 3 are the text for language 1 with a bracketed prefix.
INSTANTIATE_TEST_SUITE_P(Languages, LinkUpInfoTest,
                         testing::Values(LinkUpText{0, "(en) USB-Verbindung hergestellt !"},
                                         LinkUpText{1, "USB-Verbindung hergestellt !"},
                                         LinkUpText{2, "(fr) USB-Verbindung hergestellt !"},
                                         LinkUpText{3, "(es) USB-Verbindung hergestellt !"}));

// The same start lines as in the log list, read here from the log file on disk.
TEST_F(MainWindowTest, LogFileHoldsTheStartLinesInOrder) {
  StartWindow();
  const std::string file = folder_.ReadFile("log.txt");
  EXPECT_TRUE(HoldsInOrder(file, GoldenStartLines(folder_.Path()))) << file;
}

using testsupport::ShowWatcher;

// With the simulated instrument unplugged, the link-up fails and only the polling timer runs; the
// idle pass then has to end the program by itself, through the end splash.
TEST_F(MainWindowTest, WithoutInstrumentTheFirstIdlePassEndsThroughTheEndSplash) {
  simtest::Library().SetFault("unplugged", 1);
  StartWindow(false);
  EXPECT_FALSE(DeviceOk);
  EXPECT_TRUE(window_->AnalyzerFrame->isVisible());
  EXPECT_FALSE(window_->AnalyzerFrame->UAnalyzerFrame->isVisible());
  EXPECT_TRUE(window_->PollingTimer->Enabled());

  ShowWatcher splash(*SplashOut);
  const auto start = Clock::now();
  // The message loop has to end by itself within 60 s; otherwise the test stops here.
  ASSERT_TRUE(RunMessageLoop(60000));
  EXPECT_TRUE(splash.shown);
  // At least 2900 ms pass before the loop ends, so the end does not come at once.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2900));
  EXPECT_FALSE(window_->isVisible());

  EndWindow();
  const std::string ini = folder_.ReadFile("ORVEXIV.INI");
  // The window's size is written into the INI file on the end path.
  EXPECT_NE(ini.find("Width="), std::string::npos) << ini;
  EXPECT_NE(ini.find("Height="), std::string::npos) << ini;
  EXPECT_TRUE(HoldsInOrder(folder_.ReadFile("log.txt"), GoldenStartLines(folder_.Path())));
}

TEST_F(MainWindowTest, UnplugDuringARunEndsThroughTheEndSplash) {
  StartWindow();
  // The fault is set only after a good start, so the link-up succeeds and only the later set-up
  // fails.
  simtest::Library().SetFault("unplugged", 1);
  // Showing the analyzer again sets the instrument up, which now fails.
  window_->MainBut[0]->Click();
  EXPECT_FALSE(DeviceOk);

  ShowWatcher splash(*SplashOut);
  const auto start = Clock::now();
  ASSERT_TRUE(RunMessageLoop(60000));
  EXPECT_TRUE(splash.shown);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2900));
  EXPECT_FALSE(window_->AnalyzerFrame->UAnalyzerFrame->isVisible());

  EndWindow();
  EXPECT_NE(folder_.ReadFile("ORVEXIV.INI").find("[FORM]"), std::string::npos);
}

TEST_F(MainWindowTest, ABoundsWriteThatFailsIsLogged) {
  StartWindow();
  // A folder in place of the INI file: every write fails.
  std::filesystem::create_directory(folder_.File("ORVEXIV.INI"));
  // EndWindow tries to write the form bounds to a path that is now a folder; the failure must
  // reach the log file instead of stopping the end.
  EndWindow();
  const std::string log = folder_.ReadFile("log.txt");
  EXPECT_NE(log.find("WriteFormBounds fehlgeschlagen"), std::string::npos) << log;
}

TEST_F(MainWindowTest, PollingWaitsWhileAnotherInstrumentSequenceRuns) {
  StartWindow();
  // A page without a screen of its own: the analyzer's worker has stopped,
  // so every instrument call from here on is the polling's.
  window_->MainBut[8]->Click();
  // Waits until no platform thread runs, so nothing else changes the simulated library's call
  // count below.
  ASSERT_TRUE(testsupport::PumpUntil([] { return platform::Thread::RunningCount() == 0; }));
  // Cleared so that a poll which reaches the instrument shows itself by setting it again.
  DeviceOk = false;
  {
    // While this sequence object lives, a poll makes no instrument call and leaves DeviceOk false.
    InstrumentSequence sequence;
    const auto callsBefore = simtest::Library().State().calls;
    window_->OnPollingTimer();
    EXPECT_EQ(simtest::Library().State().calls, callsBefore);
    EXPECT_FALSE(DeviceOk);
  }
  // Once the sequence's scope has ended, the same poll reaches the instrument and sets DeviceOk.
  window_->OnPollingTimer();
  EXPECT_TRUE(DeviceOk);
}

TEST_F(MainWindowTest, NoLinkPulseRunsFrom120To250) {
  StartWindow();
  LinkPulseLevel = 120;
  int highest = 0;
  // The level is sampled before each tick, so the highest covers the start value and the values
  // after ticks 1 to 26; the level after tick 27 is only compared with 120.
  for (int tick = 0; tick < 27; ++tick) {
    highest = std::max(highest, LinkPulseLevel);
    window_->OnNoLinkUpTimer();
  }
  EXPECT_EQ(highest, 250);
  EXPECT_EQ(LinkPulseLevel, 120);
}

}  // namespace
}  // namespace guishell
