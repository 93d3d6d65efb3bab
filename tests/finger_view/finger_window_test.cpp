// The fingerprint screens in the real main window: the Fingerprint menu
// shows the recording screen, the idle pass draws it with its bar graphs,
// and leaving the menu ends a recording.
#include <QCoreApplication>

#include <mutex>

#include "platform/ui/image_button.h"
#include "src/display/display_list.h"
#include "src/instrument/device_state.h"
#include "src/search/search_button_panel.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/fingerunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/support/left_click.h"
#include "tests/support/pump_until.h"

namespace guishell {
namespace {

constexpr int kFingerButton = 6;

class FingerWindowTest : public MainWindowTest {
 protected:
  TUFingerFrame& Finger() const { return *window_->FingerFrame->UFingerFrame; }
  void ShowFingerMenu() { window_->MainBut[kFingerButton - 1]->Click(); }
};

TEST_F(FingerWindowTest, TheFingerprintMenuShowsTheRecordingScreenAndHidesTheComparisonButton) {
  StartWindow();
  ShowFingerMenu();
  EXPECT_TRUE(Finger().isVisible());
  EXPECT_FALSE(window_->FingerFrame->UFingerCompareFrame->isVisible());
  EXPECT_TRUE(window_->FingerFrame->Button(2)->isHidden());
  EXPECT_EQ(Displays->Count(), 4);
  EXPECT_EQ(Finger().parentWidget(), window_->UserPanel.Panel);
  // The idle pass draws the screen's displays and bar graphs.
  EXPECT_FALSE(RunMessageLoop(500));
  EXPECT_TRUE(DeviceOk);
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(FingerWindowTest, ARecordingInTheWindowEndsWithItsFilePanels) {
  StartWindow();
  ShowFingerMenu();
  testsupport::LeftClick(*Finger().Panel1, QPoint(10, 10));
  ASSERT_TRUE(Finger().ScanRunning());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !Finger().ScanRunning(); }, 120000));
  EXPECT_TRUE(Finger().Panel2->isVisible());
  EXPECT_TRUE(Finger().Panel3->isVisible());
  EXPECT_TRUE(DeviceOk);
}

TEST_F(FingerWindowTest, AnotherMainButtonEndsARecordingBeforeItsScreenStarts) {
  StartWindow();
  ShowFingerMenu();
  {
    std::lock_guard lock(*DeviceLock);
    testsupport::LeftClick(*Finger().Panel1, QPoint(10, 10));
    ASSERT_TRUE(Finger().ScanRunning());
  }
  window_->MainBut[0]->Click();
  EXPECT_FALSE(Finger().ScanRunning());
  EXPECT_FALSE(Finger().isVisible());
  EXPECT_TRUE(window_->AnalyzerFrame->UAnalyzerFrame->isVisible());
  EXPECT_TRUE(DeviceOk);
}

}  // namespace
}  // namespace guishell
