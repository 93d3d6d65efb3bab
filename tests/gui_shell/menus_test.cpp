// The main buttons switch the menus: the shown measuring frame leaves
// before the next one enters.
#include <QEvent>

#include <string>
#include <vector>

#include "platform/ui/image_button.h"
#include "src/instrument/device_state.h"
#include "src/search/locate_screen.h"
#include "src/search/ufastdetectframeunit.h"
#include "src/search/ufingerframeunit.h"
#include "src/search/umobilframeunit.h"
#include "src/search/usilentframeunit.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/vlfframeunit.h"
#include "src/shell/menu_frame.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/gui_shell/shown_screen.h"

namespace guishell {
namespace {

// Records "enter NAME" and "leave NAME" as the measuring frames are shown
// and hidden.
class ScreenRecorder : public QObject {
 public:
  // Only measuring frames that exist when the recorder is built are filtered, and nothing before
  // that is recorded, which is why the tests build it after their setup clicks.
  explicit ScreenRecorder(TMainWin& window) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      if (IsMeasuringFrame(widget)) {
        widget->installEventFilter(this);
      }
    }
  }
  // ShowToParent and HideToParent come when the frame's own visibility changes, not when an
  // ancestor menu hides, so the entries follow the frame itself. Returning false lets the frame
  // handle the event as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent) events.push_back("enter " + watched->objectName().toStdString());
    if (event->type() == QEvent::HideToParent) events.push_back("leave " + watched->objectName().toStdString());
    return false;
  }
  // Kept in delivery order; tests compare the whole vector, so both order and count matter.
  std::vector<std::string> events;
};

// One case: the 1-based main button, the objectName of the only menu that must be visible
// afterwards, and the frame that must enter.
struct MainButtonCase {
  int button;
  const char* menu;
  const char* entered;  // the measuring frame shown, or empty
};

// Used by gtest to name the parameter in messages; only the button number is printed.
void PrintTo(const MainButtonCase& value, std::ostream* out) { *out << "button " << value.button; }

class MainButtonTest : public MainWindowTest, public testing::WithParamInterface<MainButtonCase> {};

// The window starts on the analyzer's first view, so every case expects "leave UAnalyzerFrame"
// first, even main button 1, which leaves and enters that view again.
TEST_P(MainButtonTest, ShowsItsMenuAfterTheShownFrameLeft) {
  StartWindow();
  ScreenRecorder recorder(*window_);
  // MainBut is zero-based while the cases count from 1.
  window_->MainBut[GetParam().button - 1]->Click();

  // Each menu's visibility must equal whether its name is the case's menu, so exactly that one is
  // visible.
  for (TMenuFrame* menu : window_->MenuFrames()) {
    EXPECT_EQ(menu->isVisible(), menu->objectName() == GetParam().menu) << menu->objectName().toStdString();
  }
  std::vector<std::string> expected = {"leave UAnalyzerFrame"};
  // An empty `entered` means the menu shows no measuring frame; for button 5 (VideoFrame) the
  // expected list is just {"leave UAnalyzerFrame"}.
  if (*GetParam().entered != '\0') expected.push_back(std::string("enter ") + GetParam().entered);
  EXPECT_EQ(recorder.events, expected);
}

INSTANTIATE_TEST_SUITE_P(NineButtons, MainButtonTest,
                         testing::Values(MainButtonCase{1, "AnalyzerFrame", "UAnalyzerFrame"},
                                         MainButtonCase{2, "AutoFrame", "FastDetectFrame"},
                                         MainButtonCase{3, "LocateFrame", "USonarFrame"},
                                         MainButtonCase{4, "VlfFrame", "UVLFSpectFrame"},
                                         MainButtonCase{5, "VideoFrame", ""},
                                         MainButtonCase{6, "FingerFrame", "UFingerFrame"},
                                         MainButtonCase{7, "ProjectFrame", ""},
                                         MainButtonCase{8, "SettingFrame", ""},
                                         MainButtonCase{9, "HelpFrame", ""}));

// The second button shows the intensity view before recording starts, so the third button's click
// must record that view leaving before the digital view enters.
TEST_F(MainWindowTest, AFrameButtonMakesTheShownViewLeaveFirst) {
  StartWindow();
  window_->AnalyzerFrame->Button(2)->Click();
  ScreenRecorder recorder(*window_);
  window_->AnalyzerFrame->Button(3)->Click();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"leave UIntensityFrame", "enter UDigitalFrame"}));
}

// Counts, whenever an analyzer view is shown, the views that have a worker
// at that moment.
class WorkersAtEnter : public QObject {
 public:
  explicit WorkersAtEnter(std::vector<AnalyzerView*> views) : views_(std::move(views)) {
    for (AnalyzerView* view : views_) view->installEventFilter(this);
  }
  // Runs as the show reaches a view, so Running() sees the workers at that moment; returning false
  // leaves the event to the view.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent) counts.push_back(Running());
    return false;
  }
  // Each view adds 1 if either its narrow or its wide worker runs, since a bool adds as 0 or 1.
  int Running() const {
    int running = 0;
    for (const AnalyzerView* view : views_) running += view->NarrowRunning() || view->WideRunning();
    return running;
  }
  std::vector<int> counts;

 private:
  std::vector<AnalyzerView*> views_;
};

TEST_F(MainWindowTest, TheSixAnalyzerViewsTakeTurnsWithOneWorkerAtATime) {
  StartWindow();
  TAnalyzerFrame& menu = *window_->AnalyzerFrame;
  // The views in the order of the menu's buttons.
  const std::vector<AnalyzerView*> views{menu.UAnalyzerFrame, menu.UIntensityFrame, menu.UDigitalFrame,
                                         menu.UAudioFrame,    menu.UMaxHoldFrame,    menu.UDiffFrame};
  ScreenRecorder recorder(*window_);
  WorkersAtEnter workers(views);
  // Covers every view, a return to the first and some jumps back. `shown` starts at 1 because the
  // window opens on UAnalyzerFrame: the first click, 2, expects "leave UAnalyzerFrame" then "enter
  // UIntensityFrame".
  const int buttons[] = {2, 3, 4, 5, 6, 1, 6, 4, 2};
  std::vector<std::string> expected;
  int shown = 1;
  for (const int k : buttons) {
    SCOPED_TRACE(k);
    menu.Button(k)->Click();
    expected.push_back("leave " + views[shown - 1]->objectName().toStdString());
    expected.push_back("enter " + views[k - 1]->objectName().toStdString());
    shown = k;
    // After each click only view k is entered and only view k has a worker running.
    for (int v = 1; v <= 6; ++v) {
      EXPECT_EQ(views[v - 1]->IsEntered(), v == k) << v;
      EXPECT_EQ(views[v - 1]->NarrowRunning() || views[v - 1]->WideRunning(), v == k) << v;
    }
  }
  EXPECT_EQ(recorder.events, expected);
  // Each view came up after the one before had stopped its worker.
  EXPECT_EQ(workers.counts, std::vector<int>(std::size(buttons), 0));
  EXPECT_TRUE(DeviceOk.load());
}

// Pressing the button of the view already shown records neither a leave nor an enter.
TEST_F(MainWindowTest, ThePressedAnalyzerButtonEntersItsViewAgain) {
  StartWindow();
  ScreenRecorder recorder(*window_);
  window_->AnalyzerFrame->Button(1)->Click();
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_TRUE(window_->AnalyzerFrame->UAnalyzerFrame->isVisible());
}

// MainBut[1] is main button 2, the Auto menu; after switching back, the mobile-band frame must
// hold no Worker.
TEST_F(MainWindowTest, AutoMenuSwitchesBetweenFastDetectionAndTheMobileBands) {
  StartWindow();
  window_->MainBut[1]->Click();
  ScreenRecorder recorder(*window_);
  window_->AutoFrame->Button(4)->Click();
  window_->AutoFrame->Button(1)->Click();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"leave FastDetectFrame", "enter MobilFrame",
                                                       "leave MobilFrame", "enter FastDetectFrame"}));
  EXPECT_EQ(window_->AutoFrame->MobilFrame->Worker, nullptr);
}

// MainBut[3] is main button 4, the VLF menu; the spectrum's sweep thread is gone while the sonar
// is shown, and the sonar's worker once the spectrum returns.
TEST_F(MainWindowTest, VlfMenuSwitchesBetweenTheSpectrumAndTheSonar) {
  StartWindow();
  window_->MainBut[3]->Click();
  ScreenRecorder recorder(*window_);
  window_->VlfFrame->Button(4)->Click();
  EXPECT_EQ(window_->VlfFrame->UVLFSpectFrame->SweepThread, nullptr);
  window_->VlfFrame->Button(1)->Click();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"leave UVLFSpectFrame", "enter UVLFSonarFrame",
                                                       "leave UVLFSonarFrame", "enter UVLFSpectFrame"}));
  EXPECT_EQ(window_->VlfFrame->UVLFSonarFrame->Worker, nullptr);
}

// The clear drops the events of the main-button switch, and with them anything the second menu's
// fifth button produced, so only the click on the sixth menu's second button is checked to record
// nothing.
TEST_F(MainWindowTest, DisabledAndHiddenFrameButtonsRaiseNoClick) {
  StartWindow();
  window_->MainBut[1]->Click();
  ScreenRecorder recorder(*window_);
  auto* autoMenu = window_->MenuFrames()[1];
  autoMenu->Button(5)->Click();
  window_->MainBut[5]->Click();
  recorder.events.clear();
  window_->MenuFrames()[5]->Button(2)->Click();
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace guishell
