/*
 * Checks the volume frame's layout, the mapping from knob position to volume, the clamping of the
 * knob, mouse dragging and the painted scale. The fixture lends the frame to a host view and
 * records every OnChange report with its sender. MoveSlider moves the knob by a relative amount,
 * so tests first move by -1000 to park the knob at the left end. A frame made without a skin
 * object gets no scale and no caption.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <utility>
#include <vector>

#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/volumeframeunit.h"
#include "tests/spectrum/control_frame_fixture.h"

namespace spectrumtest {
namespace {

// skin_ is declared before frame_, so it is built first and the frame is constructed while the
// skin exists; the standalone test below shows what a frame gets without it.
class VolumeFrameTest : public ::testing::Test {
 protected:
  VolumeFrameTest() {
    // The host takes the frame at (590, 8), the place the spectrum view also uses for its volume
    // frame.
    host_.Borrow(*frame_, QPoint(590, 8));
    // Records each report so tests can count them and check the sender; a test that moves the knob
    // N times expects N entries.
    frame_->OnChange = [this](std::uint8_t volume, TVolumeFrame* sender) {
      reports_.emplace_back(volume, sender);
    };
  }

  // The knob's left edge runs from 24 at silence to 227 at full volume, 203 pixels of travel.
  int KnobLeft() const { return frame_->Image1->x(); }

  ScopedFrameSkin skin_;
  HostView host_;
  std::unique_ptr<TVolumeFrame> frame_ = std::make_unique<TVolumeFrame>();
  std::vector<std::pair<int, TVolumeFrame*>> reports_;
};

// The frame starts at volume 0 with the knob at its left end, and the background image covers the
// whole frame.
TEST_F(VolumeFrameTest, StartsSilentWithTheKnobAtTheLeftEnd) {
  EXPECT_EQ(frame_->size(), QSize(280, 101));
  EXPECT_EQ(frame_->Volume, 0);
  EXPECT_EQ(frame_->Image1->geometry(), QRect(24, 38, 29, 45));
  EXPECT_EQ(frame_->Label2->geometry(), QRect(78, 16, 127, 21));
  EXPECT_EQ(frame_->Label2->text(), "Volume");
  EXPECT_EQ(frame_->Image->geometry(), frame_->rect());
}

// Left edge 24 gives 0, and any other place gives 60 + offset x 180 / 203 with truncation. For
// example, left 126 is offset 102, and 102 x 180 / 203 = 90.4, which gives 150; left 25 gives
// 60.88, truncated to 60.
TEST_F(VolumeFrameTest, KnobPlaceGivesTheVolume) {
  const struct {
    int left;
    int volume;
  } cases[] = {
      {24, 0}, {25, 60}, {26, 61}, {126, 150}, {226, 239}, {227, 240},
  };
  for (const auto& c : cases) {
    // Parks the knob at the left end before clearing, so only the move under test is counted.
    frame_->MoveSlider(-1000);
    reports_.clear();
    // Makes exactly one move of c.left - 24, which must produce exactly one report.
    frame_->MoveSlider(c.left - 24);
    SCOPED_TRACE(c.left);
    EXPECT_EQ(KnobLeft(), c.left);
    EXPECT_EQ(frame_->Image1->y(), 38);
    EXPECT_EQ(frame_->Volume, c.volume);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].first, c.volume);
    EXPECT_EQ(reports_[0].second, frame_.get());
  }
}

// Moves past either end stop at 24 or 227, including dx = INT_MAX from 100, which must not wrap
// around to the left.
TEST_F(VolumeFrameTest, KnobStaysBetweenItsEnds) {
  const struct {
    int from;
    int dx;
    int left;
    int volume;
  } cases[] = {
      {126, 500, 227, 240}, {126, -300, 24, 0}, {24, -1, 24, 0}, {227, 1, 227, 240}, {100, 2147483647, 227, 240},
  };
  for (const auto& c : cases) {
    frame_->MoveSlider(-1000);
    frame_->MoveSlider(c.from - 24);
    frame_->MoveSlider(c.dx);
    SCOPED_TRACE(c.dx);
    EXPECT_EQ(KnobLeft(), c.left);
    EXPECT_EQ(frame_->Volume, c.volume);
  }
}

// Pins the drag arithmetic: after pressing at x 5, a move to x 15 leaves the knob at 39, offset
// 15.
TEST_F(VolumeFrameTest, DraggingTheKnobWithTheLeftButtonMovesIt) {
  MousePress(*frame_->Image1, Qt::LeftButton, QPoint(5, 20));
  MouseMove(*frame_->Image1, Qt::LeftButton, QPoint(15, 20));
  EXPECT_EQ(KnobLeft(), 39);
  EXPECT_EQ(frame_->Volume, 73);  // 60 + 15 x 180 / 203
  MouseMove(*frame_->Image1, Qt::LeftButton, QPoint(-40, 20));  // captured: left of the knob
  EXPECT_EQ(KnobLeft(), 24);
  EXPECT_EQ(frame_->Volume, 0);
  MouseRelease(*frame_->Image1, Qt::LeftButton, QPoint(-40, 20));
  // One report per move: the press and the release add none.
  EXPECT_EQ(reports_.size(), 2u);
}

// A move with no button or only the right button neither moves the knob nor reports.
TEST_F(VolumeFrameTest, MovingWithoutTheLeftButtonDoesNothing) {
  MouseMove(*frame_->Image1, Qt::NoButton, QPoint(15, 20));
  MouseMove(*frame_->Image1, Qt::RightButton, QPoint(15, 20));
  EXPECT_EQ(KnobLeft(), 24);
  EXPECT_TRUE(reports_.empty());
}

// Bar k sits at x = 20k + 39 in grey 0x787878, centred near row 60. Bar 0 spans rows 59..62 (4
// px), bar 5 spans 55..66 (12 px) and bar 10 spans 50..71 (22 px), and the rows just outside each
// bar are background.
TEST_F(VolumeFrameTest, ScaleBarsGrowFromFourToTwentyTwoPixels) {
  const QImage picture = frame_->Image->pixmap().toImage();
  const struct {
    int k;
    int top;
    int bottom;
  } bars[] = {{0, 59, 62}, {5, 55, 66}, {10, 50, 71}};
  for (const auto& bar : bars) {
    // For k = 10 this gives x 239, the column the no-skin test checks for background.
    const int x = 20 * bar.k + 39;
    SCOPED_TRACE(bar.k);
    EXPECT_EQ(PixelColor(picture, x, bar.top), 0x787878);
    EXPECT_EQ(PixelColor(picture, x, bar.bottom), 0x787878);
    EXPECT_EQ(PixelColor(picture, x, bar.top - 1), spectrum::kFrameBackgroundColor);
    EXPECT_EQ(PixelColor(picture, x, bar.bottom + 1), spectrum::kFrameBackgroundColor);
  }
  EXPECT_EQ(PixelColor(picture, 47, 60), spectrum::kFrameBackgroundColor);  // gap after the first bar
}

// A frame made without a fixture has no parent, no OnChange, an empty caption, and no bar at x
// 239.
TEST(VolumeFrameMade, WithoutSkinObjectHasNoScaleAndNoCaption) {
  TVolumeFrame frame;
  EXPECT_EQ(frame.parentWidget(), nullptr);
  EXPECT_FALSE(frame.OnChange);
  EXPECT_TRUE(frame.Label2->text().isEmpty());
  const QImage picture = frame.Image->pixmap().toImage();
  EXPECT_EQ(PixelColor(picture, 239, 60), spectrum::kFrameBackgroundColor);
}

}  // namespace
}  // namespace spectrumtest
