// Layout, the display form's mouse, the wheel and the settings window.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "platform/core/timer.h"
#include "platform/gfx/view.h"
#include "platform/ui/image_button.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/vlfframeunit.h"
#include "src/spectrum/freqcontrolframeunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/support/pump_until.h"

namespace guishell {
namespace {

// A resize can take effect later under the window system, so this pumps events until the new size
// is reported; a timeout is not checked here.
void ResizeClient(QWidget& window, int width, int height) {
  window.resize(width, height);
  testsupport::PumpUntil([&] { return window.width() == width && window.height() == height; });
}

// In a 1024 x 768 client area, the display panel is 834 = 1024 - 30 - 160 wide and 463 = 768 - 160
// - 120 - 25 high. The user panel sits below it at 160 + 463 = 623, the status bar at 743, and the
// frame panel runs from 80 down to 743.
TEST_F(MainWindowTest, LaysOutA1024By768ClientArea) {
  StartWindow();
  ResizeClient(*window_, 1024, 768);
  EXPECT_EQ(window_->DisplayPanel->geometry(), QRect(30, 160, 834, 463));
  EXPECT_EQ(window_->UserPanel.Panel->geometry(), QRect(30, 623, 834, 120));
  EXPECT_EQ(window_->FramePanel.Panel->geometry(), QRect(864, 80, 160, 663));
  EXPECT_EQ(window_->StatusPanel.Panel->geometry(), QRect(30, 743, 994, 25));
  // Each child fills its panel from the origin: the display form is 834 x 463, the Analyzer frame
  // is 160 x 663 and its user frame is 834 x 120.
  EXPECT_EQ(DisplayForm->geometry(), QRect(0, 0, 834, 463));
  EXPECT_EQ(window_->AnalyzerFrame->geometry(), QRect(0, 0, 160, 663));
  EXPECT_EQ(window_->AnalyzerFrame->UAnalyzerFrame->geometry(), QRect(0, 0, 834, 120));
}

// 462 x 462 is the minimum size, so asking for a width of 400 still leaves at least 462.
TEST_F(MainWindowTest, RefusesSizesBelow462) {
  StartWindow();
  EXPECT_EQ(window_->minimumSize(), QSize(462, 462));
  ResizeClient(*window_, 500, 500);
  window_->resize(400, 600);
  EXPECT_GE(window_->width(), 462);
}

TEST_F(MainWindowTest, MousePositionsReachTheViewsIn1024By768) {
  StartWindow();
  ResizeClient(*window_, 1024, 768);
  // 834 / 2 = 417 and 463 / 2 = 231 in integers.
  const QPoint at(417, 231);  // the middle of an 834 x 463 display form
  ShowIntensityView();
  QTest::mousePress(DisplayForm, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(DisplayForm, Qt::LeftButton, Qt::NoModifier, at);
  // The form's x is scaled to a width of 1024: 417 * 1024 / 834 = 427648 / 834, which is 512 in
  // integer division.
  EXPECT_EQ(window_->AnalyzerFrame->UIntensityFrame->DragStartX, 417 * 1024 / 834);

  // Main button 3 shows the VLF view, and the same point reaches it with the same scaling.
  window_->MainBut[3]->Click();
  QTest::mousePress(DisplayForm, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(DisplayForm, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(window_->VlfFrame->UVLFSpectFrame->DragStartX, 417 * 1024 / 834);
}

// The event goes to the top-level QWindow with a window-relative position, so Qt delivers it to
// the widget under the point as it would a real wheel. The angle is the vertical angle delta,
// where 120 is one notch.
void TurnWheel(QWidget& over, int angle) {
  QWindow* window = over.window()->windowHandle();
  const QPointF local = over.mapTo(over.window(), over.rect().center());
  QWheelEvent wheel(local, over.mapToGlobal(over.rect().center()), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(window, &wheel);
}

// The intensity view steps the shared span once per notch, from 1000 MHz.
struct WheelCase {
  int angle;
  double span;
};

void PrintTo(const WheelCase& value, std::ostream* out) { *out << "angle " << value.angle; }

class WheelTest : public MainWindowTest, public testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, ReachesTheShownViewOncePerNotch) {
  StartWindow();
  ShowIntensityView();
  ASSERT_DOUBLE_EQ(FreqControlFrame->Span, 1000);
  TurnWheel(*DisplayForm, GetParam().angle);
  // The views that are not shown take nothing: each would step it again.
  EXPECT_DOUBLE_EQ(FreqControlFrame->Span, GetParam().span);
}

// 120 steps 1000 to 2000, -120 steps it to 500, and 240 takes two steps to 5000; 60 is half a
// notch and leaves 1000.
INSTANTIATE_TEST_SUITE_P(Angles, WheelTest,
                         testing::Values(WheelCase{120, 2000}, WheelCase{-120, 500}, WheelCase{240, 5000},
                                         WheelCase{60, 1000}));

// Two half notches make one notch between them, so the remainder is kept across events: 1000
// becomes 2000.
TEST_F(MainWindowTest, HalfNotchesAddUp) {
  StartWindow();
  ShowIntensityView();
  TurnWheel(*DisplayForm, 60);
  TurnWheel(*DisplayForm, 60);
  EXPECT_DOUBLE_EQ(FreqControlFrame->Span, 2000);
}

// Main button 3 shows the VLF spectrum; one notch down takes its span from 5e6 to 2e6.
TEST_F(MainWindowTest, TheWheelReachesTheVlfSpectrum) {
  StartWindow();
  window_->MainBut[3]->Click();
  ASSERT_EQ(window_->VlfFrame->UVLFSpectFrame->VlfSpan, 5e6);
  TurnWheel(*DisplayForm, -120);
  EXPECT_EQ(window_->VlfFrame->UVLFSpectFrame->VlfSpan, 2e6);
}

// Main button 7 opens the settings window over the display form, whose origin maps to (30, 160) in
// the window, the display panel's corner.
TEST_F(MainWindowTest, TheSettingsWindowCoversTheDisplayArea) {
  StartWindow();
  ResizeClient(*window_, 1024, 768);
  window_->MainBut[7]->Click();
  ASSERT_TRUE(window_->SettingsWin->isVisible());
  EXPECT_EQ(window_->SettingsWin->pos(), DisplayForm->mapTo(window_.get(), QPoint(0, 0)));
  EXPECT_EQ(window_->SettingsWin->pos(), QPoint(30, 160));
}

// Two right presses on the version picture show the settings window and then hide it again.
TEST_F(MainWindowTest, ARightPressOnTheVersionPictureTogglesTheSettingsWindow) {
  StartWindow();
  QTest::mousePress(window_->VersionPanel.Image, Qt::RightButton);
  EXPECT_TRUE(window_->SettingsWin->isVisible());
  QTest::mousePress(window_->VersionPanel.Image, Qt::RightButton);
  EXPECT_FALSE(window_->SettingsWin->isVisible());
}

}  // namespace
}  // namespace guishell

namespace guishell {
namespace {

// The window takes the screen less 20 px at the left and top, 40 px in total across and 60 px in
// total down.
TEST_F(MainWindowTest, ALeftClickOnTheVersionPanelNearlyFillsTheScreen) {
  StartWindow();
  QTest::mouseClick(window_->VersionPanel.Image, Qt::LeftButton);
  const QRect area = window_->screen()->geometry();
  EXPECT_EQ(window_->geometry(), QRect(20, 20, area.width() - 40, area.height() - 60));
}

// Waits first for the resize timer left over from the start to stop, so the Enabled seen after the
// click comes from the click itself.
TEST_F(MainWindowTest, EnteringAViewResizesTheViewsOnceAfterHalfASecond) {
  StartWindow();
  ASSERT_TRUE(testsupport::PumpUntil([] { return !ResizeTimer->Enabled(); }, 10000));
  // The sonar screen's Enter lets no messages run after it started the
  // timer, so the timer is still waiting when the click returns.
  window_->MainBut[2]->Click();
  EXPECT_TRUE(ResizeTimer->Enabled());
  // The timer then stops by itself after firing once, within 10 s.
  EXPECT_TRUE(testsupport::PumpUntil([] { return !ResizeTimer->Enabled(); }, 10000));
}

}  // namespace
}  // namespace guishell
