/*
 * Builds the shared up/down control: a background picture, two picture buttons and a caption.
 * Their pictures and caption text come from the current control-frame skin. A left press shows a
 * button's pressed picture and calls OnUpDown with kDown or kUp, and the left release shows the
 * normal picture again. Update redraws the background at the current size and reapplies the skin.
 * It runs from the constructor and on every resize.
 */
#include "src/spectrum/updownframeunit.h"

#include <QLabel>
#include <QMouseEvent>

#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/control_frame_skin.h"

TUpDownFrame* UpDownFrame = nullptr;

namespace {

constexpr int kDownSkinButton = 1;
constexpr int kUpSkinButton = 2;
// Control-frame text of the caption.
constexpr int kCaptionText = 3;
constexpr int kCaptionFontPixels = 19;
// The buttons show the left part of the skin's wide frame-button picture,
// where its arrow symbol sits, at the picture's own scale.
constexpr QSize kButtonSize{62, 40};
constexpr QPoint kDownPlace{16, 48};
constexpr QPoint kUpPlace{82, 48};

}  // namespace

TUpDownFrame::TUpDownFrame() {
  spectrum::PrepareControlFrame(*this, kWidth, kHeight);
  Image1 = new spectrum::FramePicture(this, "Image1");
  Image2 = CreateButton("Image2", kDownSkinButton, kDown);
  Image3 = CreateButton("Image3", kUpSkinButton, kUp);
  Label2 = spectrum::CreateFrameCaption(this, "Label2", QRect(18, 16, 127, 21), kCaptionFontPixels);
  PlaceButtons();
  Update();
}

TUpDownFrame::~TUpDownFrame() { OnUpDown = nullptr; }

spectrum::FramePicture* TUpDownFrame::CreateButton(const char* name, int skinButton, int direction) {
  auto* button = new spectrum::FramePicture(this, name);
  button->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Right and middle presses are ignored. OnUpDown is copied before the call, so a handler that
  // replaces or clears it does not destroy the function object while it runs.
  button->OnMouseDown = [this, button, skinButton, direction](QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return;
    ShowButtonPicture(*button, skinButton, true);
    const std::function<void(int)> callback = OnUpDown;
    if (callback) callback(direction);
  };
  button->OnMouseUp = [button, skinButton](QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) ShowButtonPicture(*button, skinButton, false);
  };
  return button;
}

void TUpDownFrame::Update() {
  Image1->setGeometry(rect());
  Image1->SetPicture(spectrum::MakeFrameBackground(size()));
  const ControlFrameSkin* skin = CurrentControlFrameSkin();
  // Without a skin the background is still redrawn, but the buttons keep their earlier pictures
  // and the caption keeps its text. The placement is also skipped; the constructor has already
  // placed the buttons.
  if (skin == nullptr) return;
  ShowButtonPicture(*Image2, kDownSkinButton, false);
  ShowButtonPicture(*Image3, kUpSkinButton, false);
  Label2->setText(spectrum::FrameText(skin->GetControlFrameText(kCaptionText)));
  PlaceButtons();
}

void TUpDownFrame::EnableButtons() {
  Image2->setEnabled(true);
  Image3->setEnabled(true);
}

void TUpDownFrame::DisableButtons() {
  Image2->setEnabled(false);
  Image3->setEnabled(false);
}

void TUpDownFrame::resizeEvent(QResizeEvent*) { Update(); }

void TUpDownFrame::ShowButtonPicture(spectrum::FramePicture& image, int skinButton, bool pressed) {
  const ControlFrameSkin* skin = CurrentControlFrameSkin();
  if (skin == nullptr) return;
  // When the skin has no picture for this button and state, the button keeps whatever picture it
  // showed before.
  if (const QImage* picture = skin->GetUpDownImage(skinButton, pressed)) image.SetPicture(*picture);
}

// Places are fixed whatever the frame's size: down at x 16 and up at x 82. Both are 62 x 40 and 48
// pixels from the top, so they sit side by side with a 4-pixel gap.
void TUpDownFrame::PlaceButtons() {
  Image2->setGeometry(QRect(kDownPlace, kButtonSize));
  Image3->setGeometry(QRect(kUpPlace, kButtonSize));
}
