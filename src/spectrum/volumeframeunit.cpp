/*
 * Builds the shared volume control: a background that carries an eleven-bar scale and a caption
 * while a skin exists, and a drawn knob that a left-button drag moves. Each move goes through
 * MoveSlider. It clamps the knob between kKnobLeftEnd and kKnobRightEnd, maps the knob's place to
 * Volume and reports Volume through OnChange.
 */
#include "src/spectrum/volumeframeunit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>

#include "platform/ui/bgr_color.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/control_frame_skin.h"

TVolumeFrame* VolumeFrame = nullptr;

namespace {

// Control-frame text of the caption.
constexpr int kCaptionText = 4;
constexpr int kCaptionFontPixels = 19;
constexpr std::int32_t kScaleColor = 0x787878;
constexpr int kScaleBars = 11;
constexpr QSize kKnobSize{29, 45};
// The volume at the knob's place: 0 at the left end, then 60 rising to 240.
constexpr double kLowestVolume = 60.0;
constexpr double kVolumeRange = 180.0;
constexpr double kHighestVolume = 255.0;

// The eleven bars of the scale, 4 to 22 pixels high.
void DrawScale(QImage& picture) {
  QPainter painter(&picture);
  const QColor color = platform::QColorFromBgr(kScaleColor);
  for (int k = 0; k < kScaleBars; ++k) {
    // Bar k spans x 32 + 20k to 46 + 20k, and its height grows with integer division by 22. Bar 0
    // runs from y 59 to 62, 4 pixels. Bar 10 has b 200 and 200 / 22 = 9, so it runs from y 50 to
    // 71, 22 pixels.
    const int b = 20 * k;
    const QRect bar(QPoint(b + 32, 59 - b / 22), QPoint(b + 46, 62 + b / 22));
    painter.fillRect(bar, color);
  }
}

// The knob: a raised button face with three grip lines.
QImage MakeKnobPicture() {
  QImage picture(kKnobSize, QImage::Format_RGB32);
  picture.fill(platform::QColorFromBgr(spectrum::kButtonColor));
  QPainter painter(&picture);
  painter.setPen(platform::QColorFromBgr(spectrum::kButtonTextColor));
  painter.drawRect(0, 0, kKnobSize.width() - 1, kKnobSize.height() - 1);
  // Three grip lines at y 16, 22 and 28, each inset 7 pixels from both sides.
  for (int y = 16; y <= 28; y += 6) painter.drawLine(7, y, kKnobSize.width() - 8, y);
  return picture;
}

}  // namespace

TVolumeFrame::TVolumeFrame() {
  spectrum::PrepareControlFrame(*this, kWidth, kHeight);
  Image = new spectrum::FramePicture(this, "Image");
  Label2 = spectrum::CreateFrameCaption(this, "Label2", QRect(78, 16, 127, 21), kCaptionFontPixels);
  Image1 = new spectrum::FramePicture(this, "Image1");
  Image1->setScaledContents(true);
  Image1->setGeometry(QRect(QPoint(kKnobLeftEnd, kKnobTop), kKnobSize));
  Image1->SetPicture(MakeKnobPicture());
  Image1->OnMouseMove = [this](QMouseEvent& event) { OnImage1MouseMove(event); };
  Update();
}

TVolumeFrame::~TVolumeFrame() { OnChange = nullptr; }

void TVolumeFrame::Update() {
  Image->setGeometry(rect());
  QImage picture = spectrum::MakeFrameBackground(size());
  const ControlFrameSkin* skin = CurrentControlFrameSkin();
  if (skin != nullptr) {
    DrawScale(picture);
    Label2->setText(spectrum::FrameText(skin->GetControlFrameText(kCaptionText)));
  }
  Image->SetPicture(picture);
}

void TVolumeFrame::MoveSlider(int dx) {
  // The sum is formed in 64 bits, so a very large dx cannot overflow before it is clamped to the
  // knob's ends.
  const auto left = static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{Image1->x()} + dx, kKnobLeftEnd, kKnobRightEnd));
  Image1->move(left, kKnobTop);
  // The knob's place maps linearly from 60 to 240 across the 203-pixel travel. For example, left
  // 126 gives 60 + 102 * 180 / 203 = 150.4, which the cast truncates to 150. Left 24 gives exactly
  // 60, which the next line turns into 0.
  double volume = kLowestVolume + (left - kKnobLeftEnd) * kVolumeRange / (kKnobRightEnd - kKnobLeftEnd);
  if (volume <= kLowestVolume) volume = 0.0;
  // The clamp to 0..255 keeps the cast to uint8_t in range.
  volume = std::clamp(volume, 0.0, kHighestVolume);
  Volume = static_cast<std::uint8_t>(volume);
  // OnChange is copied first, so a handler that reassigns it does not destroy the running function
  // object.
  const auto callback = OnChange;
  if (callback) callback(Volume, this);
}

void TVolumeFrame::OnImage1MouseMove(const QMouseEvent& event) {
  // The knob moves only while the left button is held. The event's x position is passed as the
  // step dx.
  if (event.buttons() & Qt::LeftButton) MoveSlider(static_cast<int>(event.position().x()));
}
