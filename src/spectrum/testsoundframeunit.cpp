/*
 * Builds and runs the test-sound control: a background picture, a caption and one button panel,
 * both texts taken from the skin object when one exists. Pressing the panel marks it pressed and
 * calls OnStart, and releasing it only lifts the panel again.
 */
#include "src/spectrum/testsoundframeunit.h"

#include <QLabel>

#include "platform/core/main_thread.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/control_frame_skin.h"

TTestSoundFrame* TestSoundFrame = nullptr;

namespace {
// Control-frame texts of the caption and the button.
constexpr int kCaptionText = 5;
constexpr int kButtonText = 6;
constexpr int kCaptionFontPixels = 19;
constexpr int kButtonFontPixels = 11;
}  // namespace

TTestSoundFrame::TTestSoundFrame() {
  spectrum::PrepareControlFrame(*this, kWidth, kHeight);
  Image1 = new spectrum::FramePicture(this, "Image1");
  Image1->setScaledContents(true);
  Label1 = spectrum::CreateFrameCaption(this, "Label1", QRect(8, 16, 173, 29), kCaptionFontPixels);
  Panel1 = new spectrum::FrameButtonPanel(this, QString());
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(60, 56, 75, 29);
  Panel1->setFont(spectrum::ControlFrameFont(kButtonFontPixels, true));
  Panel1->OnMouseDown = [this] { OnPanel1MouseDown(); };
  Panel1->OnMouseUp = [this] { OnPanel1MouseUp(); };
  // The background is laid out first. Update then sets the texts only if a skin exists, and
  // otherwise leaves them empty.
  DrawLayout();
  Update();
}

// Empties OnStart before the widget base destroys the panel.
TTestSoundFrame::~TTestSoundFrame() { OnStart = nullptr; }

void TTestSoundFrame::DrawLayout() {
  Image1->setGeometry(rect());
  Image1->SetPicture(spectrum::MakeFrameBackground(size()));
}

void TTestSoundFrame::Update() {
  if (const ControlFrameSkin* skin = CurrentControlFrameSkin()) {
    Label1->setText(spectrum::FrameText(skin->GetControlFrameText(kCaptionText)));
    Panel1->setText(spectrum::FrameText(skin->GetControlFrameText(kButtonText)));
  }
  platform::ProcessMessages();
}

void TTestSoundFrame::OnPanel1MouseDown() {
  Panel1->SetPressed(true);
  // OnStart is called through a copy, so the call keeps its target even if OnStart is reassigned
  // while it runs.
  const std::function<void()> start = OnStart;
  if (start) start();
}

void TTestSoundFrame::OnPanel1MouseUp() { Panel1->SetPressed(false); }
