/*
 * Checks that each control frame draws the same grey-ringed background picture. ExpectRing samples
 * fixed pixels on both sides of every ring edge. The tests apply it to a picture made directly and
 * to the picture each frame holds after construction, and also check the frame's own background
 * fill.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/freqcontrolframeunit.h"
#include "src/spectrum/updownframeunit.h"
#include "src/spectrum/volumeframeunit.h"
#include "tests/spectrum/control_frame_fixture.h"

namespace spectrumtest {
namespace {

using spectrum::kFrameBackgroundColor;
using spectrum::kFrameRingColor;

// The grey ring: 4 pixels wide from 4 pixels inside the picture's edge,
// with rounded corners; background outside and inside.
void ExpectRing(const QImage& picture) {
  const int w = picture.width();
  const int h = picture.height();
  // Edge samples lie on the middle row and column, away from the rounded corners. For 160x101 that
  // is x 80 and y 50, so the right ring covers x 152..155, with background at 151 and at 156.
  const int midX = w / 2;
  const int midY = h / 2;
  const struct {
    int x, y;
    std::int32_t color;
  } points[] = {
      {3, midY, kFrameBackgroundColor},     {4, midY, kFrameRingColor},     {7, midY, kFrameRingColor},
      {8, midY, kFrameBackgroundColor},     {w - 5, midY, kFrameRingColor}, {w - 4, midY, kFrameBackgroundColor},
      {w - 9, midY, kFrameBackgroundColor}, {midX, 4, kFrameRingColor},     {midX, 3, kFrameBackgroundColor},
      {midX, h - 5, kFrameRingColor},       {midX, h - 4, kFrameBackgroundColor},
      {4, 4, kFrameBackgroundColor},  // the rounded corner leaves the very corner out
      {midX, midY, kFrameBackgroundColor},
  };
  // The coordinates are streamed into the failure message, so a miss names the exact pixel.
  for (const auto& p : points) EXPECT_EQ(PixelColor(picture, p.x, p.y), p.color) << p.x << "," << p.y;
}

// 160x101 is the up/down frame's size, so this picture matches the one that frame is expected to
// hold.
TEST(ControlFrameBackground, HasTheGreyRing) { ExpectRing(spectrum::MakeFrameBackground(QSize(160, 101))); }

TEST(ControlFrameBackground, EveryFrameDrawsIt) {
  const struct {
    const char* frame;
    // Each maker returns the frame as a plain QWidget so one loop can drive three types. The
    // picture lambda casts it back to reach that type's picture member.
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<const spectrum::FramePicture*(QWidget&)> picture;
    QSize pictureSize;
  } frames[] = {
      {"frequency", [] { return std::make_unique<TFreqControlFrame>(); },
       [](QWidget& w) { return static_cast<TFreqControlFrame&>(w).Image1; }, QSize(393, 93)},
      {"up/down", [] { return std::make_unique<TUpDownFrame>(); },
       [](QWidget& w) { return static_cast<TUpDownFrame&>(w).Image1; }, QSize(160, 101)},
      {"volume", [] { return std::make_unique<TVolumeFrame>(); },
       [](QWidget& w) { return static_cast<TVolumeFrame&>(w).Image; }, QSize(280, 101)},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.frame);
    const std::unique_ptr<QWidget> frame = f.make();
    // The palette colour is only painted behind the frame when automatic background filling is on.
    EXPECT_TRUE(frame->autoFillBackground());
    EXPECT_EQ(BackgroundColor(*frame), kFrameBackgroundColor);
    // Each picture has its own size. The frequency frame's 393x93 picture sits 4 pixels inside its
    // 401x101 frame.
    const QImage picture = f.picture(*frame)->pixmap().toImage();
    EXPECT_EQ(picture.size(), f.pictureSize);
    ExpectRing(picture);
  }
}

}  // namespace
}  // namespace spectrumtest
