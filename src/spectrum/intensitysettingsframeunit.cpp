/*
 * Builds and runs the intensity settings control: a background picture, two fixed captions and two
 * button panels, each cycling one setting through three values. A press marks its panel pressed,
 * advances that setting, refreshes both panel captions from the skin and then calls OnChange. A
 * release only lifts the panel. The panels are made before Update runs in the constructor, since
 * Update writes their texts.
 */
#include "src/spectrum/intensitysettingsframeunit.h"

#include <QLabel>

#include <array>

#include "platform/core/main_thread.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/control_frame_skin.h"

TIntensitySettingsFrame* IntensitySettingsFrame = nullptr;

namespace {
constexpr int kLabelFontPixels = 19;
constexpr int kButtonFontPixels = 11;
constexpr int kSettingValues = 3;
// Control-frame texts of each value: "fast", "normal", "slow" and "wide",
// "normal", "narrow".
constexpr std::array<int, kSettingValues> kSpeedTexts{7, 9, 8};
constexpr std::array<int, kSettingValues> kFilterTexts{10, 9, 11};

// Cycles 0, 1, 2, 0: for 2 this gives (2 + 1) % 3 = 0.
std::uint8_t NextValue(std::uint8_t value) { return static_cast<std::uint8_t>((value + 1) % kSettingValues); }
}  // namespace

TIntensitySettingsFrame::TIntensitySettingsFrame() {
  spectrum::PrepareControlFrame(*this, kWidth, kHeight);
  Image1 = new spectrum::FramePicture(this, "Image1");
  Image1->setScaledContents(true);
  // The two captions keep their words in every language.
  Label1 = spectrum::CreateFrameCaption(this, "Label1", QRect(12, 16, 97, 29), kLabelFontPixels);
  Label1->setText("Speed");
  Label2 = spectrum::CreateFrameCaption(this, "Label2", QRect(120, 16, 97, 29), kLabelFontPixels);
  Label2->setText("Filter");
  Panel1 = CreatePanel("Panel1", QRect(12, 56, 97, 33), 1);
  Panel2 = CreatePanel("Panel2", QRect(120, 56, 97, 33), 2);
  SetDefaults();
  DrawLayout();
  Update();
}

// Empties OnChange before the widget base destroys the child panels.
TIntensitySettingsFrame::~TIntensitySettingsFrame() { OnChange = nullptr; }

spectrum::FrameButtonPanel* TIntensitySettingsFrame::CreatePanel(const char* name, const QRect& place, int panel) {
  auto* button = new spectrum::FrameButtonPanel(this, QString());
  button->setObjectName(name);
  button->setGeometry(place);
  button->setFont(spectrum::ControlFrameFont(kButtonFontPixels, true));
  // Each panel's lambdas carry its number, 1 or 2, which the handlers use to pick both the panel
  // and the setting.
  button->OnMouseDown = [this, panel] { OnPanelMouseDown(panel); };
  button->OnMouseUp = [this, panel] { OnPanelMouseUp(panel); };
  return button;
}

void TIntensitySettingsFrame::DrawLayout() {
  Image1->setGeometry(rect());
  Image1->SetPicture(spectrum::MakeFrameBackground(size()));
}

void TIntensitySettingsFrame::SetDefaults() {
  Speed = kNormalSpeed;
  Filter = kNormalFilter;
}

void TIntensitySettingsFrame::Update() {
  if (const ControlFrameSkin* skin = CurrentControlFrameSkin()) {
    // The modulo keeps any stored value inside the three-entry tables. Speed 1, for example, shows
    // control-frame text 9.
    Panel1->setText(spectrum::FrameText(skin->GetControlFrameText(kSpeedTexts[Speed % kSettingValues])));
    Panel2->setText(spectrum::FrameText(skin->GetControlFrameText(kFilterTexts[Filter % kSettingValues])));
  }
  // Pending messages run even when there is no skin and the captions stay as they were.
  platform::ProcessMessages();
}

void TIntensitySettingsFrame::OnPanelMouseDown(int panel) {
  spectrum::FrameButtonPanel* button = panel == 1 ? Panel1 : Panel2;
  button->SetPressed(true);
  if (panel == 1)
    Speed = NextValue(Speed);
  else
    Filter = NextValue(Filter);
  Update();
  // OnChange is called through a copy, so the call keeps its target even if the callee reassigns
  // or clears OnChange.
  const std::function<void()> change = OnChange;
  if (change) change();
}

void TIntensitySettingsFrame::OnPanelMouseUp(int panel) { (panel == 1 ? Panel1 : Panel2)->SetPressed(false); }
