/*
 * A frame for the frequency window in MHz: centre, span, start and stop. Three panels choose mode
 * 1 (centre), 2 (span) or 3 (range), two step the window up or down, and line edits take typed
 * values. Window changes go through TakeWindow with a window built by the spectrum window helpers
 * within MaxFrequency. ShowValues then refreshes the edits and ReportChange calls OnChange. Update
 * also redoes skin texts and component placing, letting messages run between the steps.
 */
#include "src/spectrum/freqcontrolframeunit.h"

#include <QLabel>
#include <QLineEdit>

#include <array>

#include "platform/core/main_thread.h"
#include "src/skin/language_skin_tool.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/control_frame_skin.h"
#include "src/spectrum/frequency_text.h"
#include "src/spectrum/frequency_window.h"

TFreqControlFrame* FreqControlFrame = nullptr;

namespace {

constexpr int kEnterKey = 13;
// Spans are at least 1 MHz in SetSpan, CenterAt and SpanStepDown. SetRange makes both MaxFrequency
// and MaxSpan 5000 when limited and 15000 otherwise.
constexpr double kSmallestSpan = 1.0;
constexpr double kFullRange = 15000.0;
constexpr double kLimitedRange = 5000.0;
// Frequency-control text of the label in range mode.
constexpr int kRangeLabelText = 10;
constexpr int kButtonFontPixels = 11;
constexpr int kLabelFontPixels = 19;
constexpr int kEditFontPixels = 21;
constexpr std::int32_t kEditTextColor = 0x000000;

QString MHzText(double value) { return QString::fromStdString(spectrum::FormatMHz(value)); }

}  // namespace

TFreqControlFrame::TFreqControlFrame() {
  spectrum::PrepareControlFrame(*this, kWidth, kHeight);
  CreateComponents();
  SetRange(false);
  Update();
}

TFreqControlFrame::~TFreqControlFrame() { OnChange = nullptr; }

void TFreqControlFrame::CreateComponents() {
  Image1 = new spectrum::FramePicture(this, "Image1");
  Image1->setGeometry(4, 4, 393, 93);
  Image1->SetPicture(spectrum::MakeFrameBackground(Image1->size()));

  // Panel i + 1 gets place and caption i. Panels 1 to 3 choose modes 1 to 3, 4 steps up and 5
  // steps down in OnPanelMouseDown.
  const std::array<spectrum::FrameButtonPanel**, 5> panels{&Panel1, &Panel2, &Panel3, &Panel4, &Panel5};
  const std::array<QRect, 5> places{QRect(16, 16, 65, 21), QRect(16, 40, 65, 21), QRect(16, 64, 65, 21),
                                    QRect(312, 16, 73, 29), QRect(312, 56, 73, 29)};
  const std::array<const char*, 5> captions{"Center", "Span", "Range", "Up", "Down"};
  for (int i = 0; i < 5; ++i) {
    auto* panel = new spectrum::FrameButtonPanel(this, captions[i]);
    panel->setObjectName(QString("Panel%1").arg(i + 1));
    panel->setGeometry(places[i]);
    panel->setFont(spectrum::ControlFrameFont(kButtonFontPixels, true));
    panel->OnMouseDown = [this, i] { OnPanelMouseDown(i + 1); };
    *panels[i] = panel;
  }

  Label1 = spectrum::CreateFrameCaption(this, "Label1", QRect(100, 16, 193, 29), kLabelFontPixels);

  Edit1 = CreateEdit("Edit1");
  Edit2 = CreateEdit("Edit2");
  Edit3 = CreateEdit("Edit3");
}

QLineEdit* TFreqControlFrame::CreateEdit(const char* name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setFrame(false);
  edit->setFont(spectrum::ControlFrameFont(kEditFontPixels));
  spectrum::SetFrameColors(*edit, spectrum::kEditColor, kEditTextColor);
  edit->hide();
  QObject::connect(edit, &QLineEdit::returnPressed, this, [this, edit] { OnEditKeyDown(edit, kEnterKey); });
  return edit;
}

// EnterMode calls Update only when the mode changes, and that Update already reports, so OnChange
// runs twice when the frame was not in mode 1.
void TFreqControlFrame::SetCenter(double centerMHz) {
  TakeWindow(spectrum::WindowAround(centerMHz, Span, MaxFrequency));
  EnterMode(1);
  ShowValues();
  ReportChange();
}

// True only when the new centre differs from the old one. When the limits leave the centre where
// it was, it gives false.
bool TFreqControlFrame::CenterAt(double centerMHz) {
  const double before = Center;
  TakeWindow(spectrum::WindowCenteredOn(centerMHz, Span, kSmallestSpan, MaxFrequency));
  const bool moved = Center != before;
  EnterMode(1);
  ShowValues();
  ReportChange();
  return moved;
}

void TFreqControlFrame::SetSpan(double spanMHz) {
  // The span is limited to 1 MHz..MaxSpan, e.g. 0.2 becomes 1, and the window is built around the
  // current centre.
  TakeWindow(spectrum::WindowAround(Center, spectrum::LimitValue(spanMHz, kSmallestSpan, MaxSpan), MaxFrequency));
  EnterMode(2);
  ShowValues();
  ReportChange();
}

void TFreqControlFrame::SpanStepDown() {
  // Steps only while the span is above 1 MHz; the rounded step goes through SetSpan and its
  // limits.
  if (Span > kSmallestSpan) SetSpan(LanguageSkinTool::RoundToScaleStep(false, Span));
}

void TFreqControlFrame::SpanStepUp() {
  if (Span < MaxSpan) SetSpan(LanguageSkinTool::RoundToScaleStep(true, Span));
}

void TFreqControlFrame::StepUp() {
  Mode = 3;
  // Moves by half a span: centre 100 and span 20 give a window around 110. Mode is set without
  // Update, so the one Update below shows mode 3 and reports.
  TakeWindow(spectrum::WindowAround(Center + Span / 2, Span, MaxFrequency));
  LastButton = 1;
  Update();
}

void TFreqControlFrame::StepDown() {
  Mode = 3;
  TakeWindow(spectrum::WindowAround(Center - Span / 2, Span, MaxFrequency));
  LastButton = 2;
  Update();
}

void TFreqControlFrame::SetRange(bool limited) { MaxFrequency = MaxSpan = limited ? kLimitedRange : kFullRange; }

void TFreqControlFrame::Update() {
  // A narrower range set since the window was taken must not be reported.
  if (!(Start >= 0.0) || !(Stop <= MaxFrequency)) TakeWindow(spectrum::WindowAround(Center, Span, MaxFrequency));
  ShowTexts();
  ShowValues();
  platform::ProcessMessages();
  PlaceComponents();
  platform::ProcessMessages();
  ReportChange();
  platform::ProcessMessages();
}

void TFreqControlFrame::OnEditKeyDown(QLineEdit* edit, int key) {
  if (key != kEnterKey) return;
  const auto read = [](const QLineEdit* from) { return spectrum::ReadLeadingNumber(from->text().toStdString()); };
  // In mode 1 Enter in Edit1 sets the centre, and in mode 2 the span. In mode 3 Edit2 and Edit3
  // give start and stop, flagging whether Edit3 was entered. Other edits or modes are ignored.
  if ((Mode == 1 || Mode == 2) && edit == Edit1) {
    if (Mode == 1) {
      TakeWindow(spectrum::WindowAround(read(Edit1), Span, MaxFrequency));
    } else {
      // Here the span's lower limit is 0, not kSmallestSpan.
      TakeWindow(spectrum::WindowAround(Center, spectrum::LimitValue(read(Edit1), 0.0, MaxSpan), MaxFrequency));
    }
  } else if (Mode == 3 && (edit == Edit2 || edit == Edit3)) {
    TakeWindow(spectrum::WindowBetween(read(Edit2), read(Edit3), edit == Edit3, MaxFrequency));
  } else {
    return;
  }
  ShowValues();
  Update();
}

void TFreqControlFrame::OnPanelMouseDown(int panel) {
  platform::ProcessMessages();
  switch (panel) {
    case 1:
    case 2:
    case 3:
      Mode = panel;
      Update();
      break;
    case 4:
      StepUp();
      break;
    case 5:
      StepDown();
      break;
    default:
      break;
  }
}

void TFreqControlFrame::TakeWindow(const spectrum::FrequencyWindow& window) {
  Center = window.Center;
  Span = window.Span;
  Start = window.Start;
  Stop = window.Stop;
}

void TFreqControlFrame::EnterMode(std::int32_t mode) {
  if (Mode == mode) return;
  Mode = mode;
  Update();
}

void TFreqControlFrame::ShowTexts() {
  const ControlFrameSkin* skin = CurrentControlFrameSkin();
  // Without a skin, or in a mode outside 1 to 3, the texts stay as they are.
  if (skin == nullptr || Mode < 1 || Mode > 3) return;
  const std::array<spectrum::FrameButtonPanel*, 5> panels{Panel1, Panel2, Panel3, Panel4, Panel5};
  for (int i = 0; i < 5; ++i) panels[i]->setText(spectrum::FrameText(skin->GetFreqControlText(i + 1)));
  // Label text: mode 1 takes text 1, mode 2 text 2 and mode 3 text 10.
  Label1->setText(spectrum::FrameText(skin->GetFreqControlText(Mode == 3 ? kRangeLabelText : Mode)));
}

void TFreqControlFrame::ShowValues() {
  Edit1->setText(MHzText(Mode == 2 ? Span : Center));
  Edit2->setText(MHzText(Start));
  Edit3->setText(MHzText(Stop));
}

void TFreqControlFrame::PlaceComponents() {
  // Mode 0 hides the panels and the label. Every edit is hidden first, then Edit1 is shown in
  // modes 1 and 2, or Edit2 and Edit3 in mode 3.
  const bool shown = Mode != 0;
  for (QWidget* control : std::array<QWidget*, 6>{Panel1, Panel2, Panel3, Panel4, Panel5, Label1}) {
    control->setVisible(shown);
  }
  Edit1->hide();
  Edit2->hide();
  Edit3->hide();
  if (Mode == 1 || Mode == 2) {
    Edit1->setGeometry(100, 56, 193, 29);
    Edit1->show();
  } else if (Mode == 3) {
    Edit2->setGeometry(100, 56, 93, 29);
    Edit3->setGeometry(200, 56, 93, 29);
    Edit2->show();
    Edit3->show();
  }
}

void TFreqControlFrame::ReportChange() {
  // The callback may replace itself while it runs.
  const std::function<void()> callback = OnChange;
  if (callback) callback();
}
