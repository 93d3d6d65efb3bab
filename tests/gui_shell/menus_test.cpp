// The main buttons switch the menus: the shown measuring frame leaves
// before the next one enters.
#include <QEvent>
#include <QLabel>

#include <string>
#include <vector>

#include "platform/ui/image_button.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/autoframeunit.h"
#include "src/services/iniservice.h"
#include "src/shell/menu_frame.h"
#include "src/shell/pending_screen.h"
#include "tests/gui_shell/main_window_fixture.h"

namespace guishell {
namespace {

// Records "enter NAME" and "leave NAME" as the measuring frames are shown
// and hidden.
class ScreenRecorder : public QObject {
 public:
  explicit ScreenRecorder(TMainWin& window) {
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      if (dynamic_cast<TPendingScreen*>(widget) != nullptr || dynamic_cast<AnalyzerView*>(widget) != nullptr) {
        widget->installEventFilter(this);
      }
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent) events.push_back("enter " + watched->objectName().toStdString());
    if (event->type() == QEvent::HideToParent) events.push_back("leave " + watched->objectName().toStdString());
    return false;
  }
  std::vector<std::string> events;
};

struct MainButtonCase {
  int button;
  const char* menu;
  const char* entered;  // the measuring frame shown, or empty
};

void PrintTo(const MainButtonCase& value, std::ostream* out) { *out << "button " << value.button; }

class MainButtonTest : public MainWindowTest, public testing::WithParamInterface<MainButtonCase> {};

TEST_P(MainButtonTest, ShowsItsMenuAfterTheShownFrameLeft) {
  StartWindow();
  ScreenRecorder recorder(*window_);
  window_->MainBut[GetParam().button - 1]->Click();

  for (TMenuFrame* menu : window_->MenuFrames()) {
    EXPECT_EQ(menu->isVisible(), menu->objectName() == GetParam().menu) << menu->objectName().toStdString();
  }
  std::vector<std::string> expected = {"leave UAnalyzerFrame"};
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

TEST_F(MainWindowTest, AFrameButtonMakesTheShownViewLeaveFirst) {
  StartWindow();
  window_->AnalyzerFrame->Button(2)->Click();
  ScreenRecorder recorder(*window_);
  window_->AnalyzerFrame->Button(3)->Click();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"leave UIntensityFrame", "enter UDigitalFrame"}));
}

TEST_F(MainWindowTest, ThePressedAnalyzerButtonEntersItsViewAgain) {
  StartWindow();
  ScreenRecorder recorder(*window_);
  window_->AnalyzerFrame->Button(1)->Click();
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_TRUE(window_->AnalyzerFrame->UAnalyzerFrame->isVisible());
}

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

namespace guishell {
namespace {

bool ShowsText(const QWidget& widget, const QString& text) {
  for (const QLabel* label : widget.findChildren<QLabel*>()) {
    if (label->text() == text) return true;
  }
  return false;
}

TEST_F(MainWindowTest, ALanguageChangeRetitlesTheViews) {
  StartWindow();
  EXPECT_TRUE(ShowsText(*window_->AutoFrame->FastDetectFrame, "Fast Detect"));
  Ini->SetLanguageNumber(1);
  window_->OnSettingsSkinChange();
  EXPECT_TRUE(ShowsText(*window_->AutoFrame->FastDetectFrame, "Schnellsuche"));
}

}  // namespace
}  // namespace guishell
