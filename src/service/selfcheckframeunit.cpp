// The self-check page itself: its form, its life cycle in the settings
// menu, the Start button, the service pass word and the EEPROM
// initialisation.
#include "src/service/selfcheckframeunit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>

#include <string>

#include "platform/core/clock.h"
#include "platform/core/main_thread.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/panel_button.h"
#include "src/display/display_text.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/iniservice.h"
#include "src/services/instrument_sequence.h"
#include "src/services/log.h"
#include "src/service/service_password.h"
#include "src/skin/language_skin_tool.h"

namespace {

// The starting size only; OnResize stretches the skin image to whatever size the frame gets later.
constexpr int kWidth = 987, kHeight = 240;
// Handed to QColorFromBgr and the panel buttons, so it is written in BGR order.
constexpr std::int32_t kCaptionColor = 0xC8D0D4;
constexpr int kStartFontPixels = 21;
constexpr int kSkinPanel = 3;
// The value the EEPROM initialisation writes into both sonar bytes.
constexpr std::uint8_t kSonarPotInitial = 69;
// Pause sleeps this long each turn, so a pause can overshoot by about one turn plus the queue's
// work.
constexpr unsigned kPauseTurnMs = 10;

}  // namespace

TSelfCheckFrame::TSelfCheckFrame(QWidget* owner) : QFrame(owner) {
  setObjectName("SelfCheckFrame");
  resize(kWidth, kHeight);
  Image = new QLabel(this);
  Image->setObjectName("Image");
  Image->setScaledContents(true);
  Image->setGeometry(rect());

  Panel1 = new platform::PanelButton(this, "Start", kCaptionColor);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(20, 24, 125, 81);
  QFont bold = platform::PixelFont("MS Sans Serif", kStartFontPixels, true);
  Panel1->setFont(bold);
  // Press builds and shows the sheet and release starts the run, so the sheet is painted before
  // the run keeps the main thread busy.
  Panel1->OnMouseDown = [this] { OnStartButMouseDown(); };
  Panel1->OnMouseUp = [this] { OnStartButMouseUp(); };

  Label1 = new QLabel("Admin Password", this);
  Label1->setObjectName("Label1");
  Label1->move(176, 24);
  Label1->adjustSize();
  QPalette labelPalette = Label1->palette();
  labelPalette.setColor(QPalette::WindowText, platform::QColorFromBgr(kCaptionColor));
  Label1->setPalette(labelPalette);

  // The pass word is typed blind; what is typed is checked against the
  // stored hash and kept nowhere else.
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(172, 44, 89, 21);
  Edit1->setFrame(false);
  Edit1->setEchoMode(QLineEdit::Password);
  // Every keystroke runs a full check against the stored hash, with the stored iteration count.
  connect(Edit1, &QLineEdit::textChanged, this, [this] { OnPassEditChange(); });

  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Edit2->move(296, 48);
  Edit2->hide();
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName("Edit3");
  Edit3->move(296, 84);
  Edit3->hide();

  Panel2 = new platform::PanelButton(this, "Init EEPR", kCaptionColor);
  Panel2->setObjectName("Panel2");
  Panel2->setGeometry(168, 80, 97, 25);
  Panel2->setFont(platform::PixelFont("MS Sans Serif", 11, true));
  Panel2->OnMouseDown = [this] { OnInitEEPromMouseDown(); };
  Panel2->hide();

  // The page stays disabled until Enter.
  setEnabled(false);
}

// The sheet is a child of DisplayForm, not of this frame, so it would outlive the page without
// this.
TSelfCheckFrame::~TSelfCheckFrame() { FreeResultSheet(); }

// Does nothing when the page is already shown.
void TSelfCheckFrame::Enter() {
  if (!isHidden()) return;
  show();
  setEnabled(true);
}

void TSelfCheckFrame::Leave() {
  // A running check keeps its sheet: the page goes when the run has ended.
  if (running_) {
    leaveAfterRun_ = true;
    return;
  }
  // The sheet goes before the page hides, so it does not stay over the display area.
  FreeResultSheet();
  hide();
  setEnabled(false);
}

void TSelfCheckFrame::UpdateSkin() {
  GuardFatal("TSelfCheckFrame::UpdateSkin", [&] {
    if (Lang == nullptr) return;
    // Without a bitmap for this panel the image keeps its earlier pixmap.
    if (const QImage* picture = Lang->GetPanelBitmap(kSkinPanel)) Image->setPixmap(QPixmap::fromImage(*picture));
  });
}

void TSelfCheckFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TSelfCheckFrame::OnResize() {
  Image->setGeometry(rect());
  UpdateSkin();
  // sheet_ is a QPointer, so it reads null once DisplayForm has deleted the sheet.
  if (sheet_ && DisplayForm != nullptr) sheet_->setGeometry(DisplayForm->rect());
}

void TSelfCheckFrame::OnStartButMouseDown() {
  // A press during a run is ignored; otherwise any earlier sheet is replaced by a fresh one.
  if (running_) return;
  BuildResultSheet();
}

void TSelfCheckFrame::OnStartButMouseUp() {
  if (running_) return;
  RunSelfCheck();
}

void TSelfCheckFrame::BuildResultSheet() {
  FreeResultSheet();
  sheet_ = new SelfCheckSheet(DisplayForm);
  // The sheet shows before the release starts the run.
  platform::ProcessMessages();
}

void TSelfCheckFrame::FreeResultSheet() {
  // Deleting null does nothing, so this also works when there is no sheet or its parent already
  // deleted it.
  delete sheet_.data();
  sheet_ = nullptr;
}

// Both forwarders drop the call when there is no sheet, for example after Leave.
void TSelfCheckFrame::AddLabel(const QString& name, const QString& text, TColor color, int left, int top, int size) {
  if (sheet_) sheet_->AddLabel(name, text, color, left, top, size);
}

void TSelfCheckFrame::SetLabel(const QString& name, const QString& text, TColor color) {
  if (sheet_) sheet_->SetLabel(name, text, color);
}

// Example: with StagePauseMs 1000 this makes about 100 turns of handling messages and sleeping 10
// ms; 0 ms makes none. Input is handled meanwhile, which is why Start and Init EEPR check
// running_.
void TSelfCheckFrame::Pause(unsigned ms) {
  platform::Stopwatch watch;
  while (watch.ElapsedSeconds() * 1000 < ms) {
    platform::ProcessMessages();
    platform::Sleep(kPauseTurnMs);
  }
}

// Start is hidden rather than disabled; the pass word edit, Init EEPR and both main panels are
// disabled for the run.
void TSelfCheckFrame::SetRunning(bool running) {
  running_ = running;
  if (MainActionPanel != nullptr) MainActionPanel->setEnabled(!running);
  if (MainFramePanel != nullptr) MainFramePanel->setEnabled(!running);
  Panel1->setVisible(!running);
  Edit1->setEnabled(!running);
  Panel2->setEnabled(!running);
}

void TSelfCheckFrame::OnPassEditChange() {
  // After the first match nothing is checked again, and without Ini the page never unlocks; Panel2
  // is shown and OnUnlock called once.
  if (unlocked_ || Ini == nullptr) return;
  if (!ServicePasswordMatches(Edit1->text().toStdString(), Ini->GetServicePasswordHash())) return;
  unlocked_ = true;
  Panel2->show();
  if (OnUnlock) OnUnlock();
}

// Resets the calibration and the sonar probe's pulse settings, after asking;
// a write that fails is reported.
void TSelfCheckFrame::OnInitEEPromMouseDown() {
  // Nothing happens during a run, without Hardware, or when the device is not OK.
  if (running_ || Hardware == nullptr || !DeviceOk) return;
  if (platform::ShowMessageBox("EEPROM wirklich initialisieren ?", "Init EEPR", platform::MessageButtons::YesNo) !=
      platform::MessageResult::Yes) {
    return;
  }
  InstrumentSequence sequence;
  IOControl& hardware = *Hardware;
  // The corrections are zeroed in the hardware object first, so WriteCalibration writes zeros.
  hardware.DdsClockCorrection = 0;
  hardware.ReferenceCorrection = 0;
  hardware.LowOscillatorCorrection = 0;
  hardware.HighOscillatorCorrection = 0;
  // Every write is tried even after one fails; failed gets one line per failed write and is
  // reported once at the end.
  std::string failed;
  if (!hardware.WriteCalibration()) failed += "\nKalibrierung (Byte 30 bis 45)";
  if (!hardware.WriteEepromByte(EEPROM_SONAR_POT0, kSonarPotInitial)) failed += "\nSonar (Byte 17)";
  if (!hardware.WriteEepromByte(EEPROM_SONAR_POT1, kSonarPotInitial)) failed += "\nSonar (Byte 18)";
  if (!failed.empty()) platform::ShowMessageBox("EEPROM nicht geschrieben:" + failed, "Init EEPR");
}
