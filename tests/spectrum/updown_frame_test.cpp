/*
 * Tests the up/down frame in a shown host with the fake skin: its layout and caption, left presses
 * reporting a direction while showing the pressed picture, other mouse buttons being ignored,
 * disabled buttons, and captions with and without a skin tool.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <vector>

#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/updownframeunit.h"
#include "tests/spectrum/control_frame_fixture.h"

namespace spectrumtest {
namespace {

std::int32_t ShownColor(const spectrum::FramePicture& picture) {
  // The fake pictures are solid colours, so one pixel identifies which picture is shown.
  return PixelColor(picture.pixmap().toImage(), 1, 1);
}

class UpDownFrameTest : public ::testing::Test {
 protected:
  UpDownFrameTest() {
    host_.Borrow(*frame_, QPoint(420, 8));
    // Every reported direction is recorded so a test can check how many reports there were and
    // their values.
    frame_->OnUpDown = [this](int direction) { directions_.push_back(direction); };
  }

  ScopedFrameSkin skin_;
  HostView host_;
  std::unique_ptr<TUpDownFrame> frame_ = std::make_unique<TUpDownFrame>();
  std::vector<int> directions_;
};

TEST_F(UpDownFrameTest, ComponentsSitAtTheirPlaces) {
  EXPECT_EQ(frame_->size(), QSize(160, 101));
  EXPECT_EQ(frame_->Image1->geometry(), frame_->rect());
  EXPECT_EQ(frame_->Image2->pos(), QPoint(16, 48));
  EXPECT_EQ(frame_->Image3->pos(), QPoint(82, 48));
  EXPECT_EQ(frame_->Label2->geometry(), QRect(18, 16, 127, 21));
  EXPECT_EQ(frame_->Label2->text(), "Search");
}

// Only a left press reports: 0 for the down button and 1 for the up button. The pressed picture is
// shown while the button is held and the normal one after release. Other mouse buttons change
// neither.
TEST_F(UpDownFrameTest, LeftPressReportsItsDirectionAndShowsThePressedPicture) {
  const auto& colors = FakeSkinTool::kUpDownColors;
  const struct {
    const char* button;
    spectrum::FramePicture* picture;
    Qt::MouseButton mouse;
    std::vector<int> reported;
    std::int32_t whilePressed;
    std::int32_t afterRelease;
  } cases[] = {
      {"down, left", frame_->Image2, Qt::LeftButton, {0}, colors[1], colors[0]},
      {"up, left", frame_->Image3, Qt::LeftButton, {1}, colors[3], colors[2]},
      {"down, right", frame_->Image2, Qt::RightButton, {}, colors[0], colors[0]},
      {"up, middle", frame_->Image3, Qt::MiddleButton, {}, colors[2], colors[2]},
  };
  for (const auto& c : cases) {
    directions_.clear();
    MousePress(*c.picture, c.mouse);
    SCOPED_TRACE(c.button);
    EXPECT_EQ(directions_, c.reported);
    EXPECT_EQ(ShownColor(*c.picture), c.whilePressed);
    MouseRelease(*c.picture, c.mouse);
    EXPECT_EQ(ShownColor(*c.picture), c.afterRelease);
  }
}

// While disabled, presses report nothing. After enabling again, a click on the up button reports
// 1.
TEST_F(UpDownFrameTest, DisabledButtonsReportNothing) {
  frame_->DisableButtons();
  MousePress(*frame_->Image2, Qt::LeftButton);
  MousePress(*frame_->Image3, Qt::LeftButton);
  EXPECT_TRUE(directions_.empty());
  frame_->EnableButtons();
  Click(*frame_->Image3);
  EXPECT_EQ(directions_, std::vector<int>{1});
}

// Without a callback, a press still switches to the pressed picture.
TEST_F(UpDownFrameTest, PressWithoutCallbackOnlyShowsThePicture) {
  frame_->OnUpDown = nullptr;
  MousePress(*frame_->Image2, Qt::LeftButton);
  EXPECT_EQ(ShownColor(*frame_->Image2), FakeSkinTool::kUpDownColors[1]);
}

// After the tool is freed, Update keeps the German caption it already has.
TEST_F(UpDownFrameTest, CaptionFollowsTheLanguageAndStaysWithoutSkinObject) {
  ScopedFrameSkin german(1);
  frame_->Update();
  EXPECT_EQ(frame_->Label2->text(), "Suchlauf");
  german.Freed();
  frame_->Update();
  EXPECT_EQ(frame_->Label2->text(), "Suchlauf");
}

// No ScopedFrameSkin is set up in this test, and the frame is made without any host, so it has no
// pictures or caption and stays hidden.
TEST(UpDownFrameMade, WithoutSkinObjectHasNoButtonPictures) {
  TUpDownFrame frame;
  EXPECT_EQ(frame.parentWidget(), nullptr);
  EXPECT_FALSE(frame.isVisible());
  EXPECT_TRUE(frame.Image2->pixmap().isNull());
  EXPECT_TRUE(frame.Image3->pixmap().isNull());
  EXPECT_TRUE(frame.Label2->text().isEmpty());
}

}  // namespace
}  // namespace spectrumtest
