/*
 * Fills in the "Sonar Locate" screen on TSonarScreen, which owns the worker and calls MakeWorker,
 * WorkerStarting, WorkerEnded and LeaveStarting; here the worker is a SonarThread built at the
 * tuning's centre frequency. A press on the tracking panel flips the worker's Tracking flag, and
 * the display's locate curves, the worker's markers and the Timer2 blink all follow that one
 * value. ShowSetup loads both sliders from the EEPROM, and each slider change then sends both
 * values to the worker. The instrument steps of the set-up read and of the service test run under
 * DeviceLock.
 */
#include "src/search/usonarframeunit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <array>
#include <numeric>

#include "platform/core/critical_section.h"
#include "platform/core/main_thread.h"
#include "platform/core/timer.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/system_colors.h"
#include "src/display/display_std.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_sonar.h"

namespace {

constexpr std::uint8_t kSensitivityByte = 17, kClockByte = 18;
constexpr unsigned kTestPollMs = 200;
// The blinks of the tracking caption, counted for the program run.
std::uint32_t BlinkCounter = 0;
// The service test's last four probe readings.
std::array<std::uint8_t, 4> TestReadings{};
// The slot of TestReadings that the next poll overwrites. It wraps at 4, so the mean covers the
// last four polls; until four polls have been made, the initial zeros are counted in it.
std::size_t TestIndex = 0;

}  // namespace

TrackingPanel::TrackingPanel(QWidget* parent, const QString& caption, int fontCellHeight, int textColor)
    : SearchButtonPanel(parent, caption, fontCellHeight, textColor) {
  // Qt sends mouseMoveEvent with no button held only when mouse tracking is on; without it,
  // OnMouseMove would fire only during drags.
  setMouseTracking(true);
}

void TrackingPanel::mouseMoveEvent(QMouseEvent*) {
  if (OnMouseMove) OnMouseMove();
}

TUSonarFrame::TUSonarFrame(QWidget* owner)
    : TSonarScreen(owner, "USonarFrame", "TUSonarFrame", kPoints, 360, "Sonar Locate") {
  resize(789, 207);
  Panel1 = MakeSwitch<TrackingPanel>("Panel1", "Auto Tracking on/off", 24, 60);
  Panel1->OnMouseDown = [this] { OnTrackingPanelMouseDown(); };
  // Any mouse movement over the panel runs the release handler, which restores the normal panel
  // colour and caption colour, including a blink colour left behind when tracking was switched
  // off.
  Panel1->OnMouseMove = [this] { OnTrackingPanelMouseUp(); };

  SetupPanel = new QFrame(this);
  SetupPanel->setObjectName("SetupPanel");
  SetupPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  SetupPanel->setAutoFillBackground(true);
  SetupPanel->setGeometry(370, 10, 400, 110);
  const auto makeBar = [this](const char* name, int minimum, int maximum, int position, int top) {
    auto* bar = new QSlider(Qt::Horizontal, SetupPanel);
    bar->setObjectName(name);
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    bar->setTickInterval(1);
    bar->setGeometry(100, top, 290, 30);
    connect(bar, &QSlider::valueChanged, this, [this, bar] { OnTrackBar1Change(bar); });
    return bar;
  };
  const auto makeLabel = [this](const char* name, const char* caption, int top) {
    auto* label = new QLabel(caption, SetupPanel);
    label->setObjectName(name);
    label->setGeometry(10, top, 85, 30);
    return label;
  };
  TrackBar1 = makeBar("TrackBar1", 0, 255, 127, 15);
  TrackBar2 = makeBar("TrackBar2", 150, 190, 168, 60);
  Label1 = makeLabel("Label1", "Empfindl.", 15);
  Label2 = makeLabel("Label2", "Takt", 60);
  SetupPanel->hide();
  Timer2 = std::make_unique<platform::Timer>(kBlinkMs, false, [this] { OnTimer2(); });
  Button1 = new QPushButton("Test", this);
  Button1->setObjectName("Button1");
  Button1->hide();
  connect(Button1, &QPushButton::clicked, this, [this] { OnTestButClick(); });
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->hide();
  Timer1 = std::make_unique<platform::Timer>(kTestPollMs, false, [this] { OnTimer1(); });
  hide();
}

TUSonarFrame::~TUSonarFrame() = default;

// The cast relies on MakeWorker creating only SonarThread workers. With no worker the result is
// null, which the callers in this file check.
SonarThread* TUSonarFrame::Sonar() const { return static_cast<SonarThread*>(Worker.get()); }

double TUSonarFrame::CentreFrequency() const { return Tuning ? Tuning->CenterFrequency : 0.0; }

std::shared_ptr<ProbeThread> TUSonarFrame::MakeWorker(double centre) { return std::make_shared<SonarThread>(centre); }

void TUSonarFrame::WorkerStarting() {
  // A new worker starts with tracking off.
  SetLocateCurves(*Display, false);
}

void TUSonarFrame::WorkerEnded() {
  // Once the worker has ended, nothing can toggle tracking, so the blink stops and the caption
  // goes back to its normal colour instead of staying on a blink colour.
  Timer2->SetEnabled(false);
  Panel1->SetTextColor(CaptionRgb());
}

void TUSonarFrame::OnTrackingPanelMouseDown() {
  Panel1->SetColor(SearchButtonPanel::kPressedColor);
  SonarThread* sonar = Sonar();
  if (!sonar) return;
  // The new state is the opposite of the worker's flag. Curves, markers and blink timer all take
  // this single value, so they stay in step.
  const bool on = !sonar->Tracking.load();
  SetLocateCurves(*Display, on);
  sonar->SetMarkers(on);
  Timer2->SetEnabled(on);
  // Switched off, the caption keeps its blink colour until the mouse moves.
  if (on) Panel1->SetTextColor(CaptionRgb());
}

void TUSonarFrame::OnTrackingPanelMouseUp() {
  Panel1->SetColor(SearchButtonPanel::kColor);
  Panel1->SetTextColor(CaptionRgb());
}

void TUSonarFrame::OnTimer2() {
  Blink(*Panel1, BlinkCounter);
}

void TUSonarFrame::ShowSetup() {
  SetupPanel->show();
  // While this flag is set, the settings requests caused by loading the sliders carry false as
  // their last argument. ProcessMessages runs before the flag is cleared, so queued events from
  // the loads still see it set.
  loadingSetup_ = true;
  // A failed read keeps the bar where it was. The lock keeps the reads
  // apart from a worker's steps.
  std::uint8_t sensitivity = 0, clock = 0;
  bool sensitivityRead = false, clockRead = false;
  if (Hardware && DeviceLock) {
    std::lock_guard lock(*DeviceLock);
    sensitivityRead = Hardware->ReadEepromByte(kSensitivityByte, &sensitivity);
    clockRead = Hardware->ReadEepromByte(kClockByte, &clock);
  }
  // QSlider clamps a value to its range and emits nothing for an unchanged value. A clock byte of
  // 100 puts TrackBar2 at 150, and an equal value sends no request.
  if (sensitivityRead) TrackBar1->setValue(sensitivity);
  if (clockRead) TrackBar2->setValue(clock);
  platform::ProcessMessages();
  loadingSetup_ = false;
}

void TUSonarFrame::OnTrackBar1Change(QSlider* sender) {
  SonarThread* sonar = Sonar();
  if (!sonar) return;
  QLabel* label = sender == TrackBar1 ? Label1 : Label2;
  label->setText(QString::number(sender->value()));
  // Both values are sent on every change, clock first and sensitivity second, whichever slider
  // moved.
  sonar->RequestSettings(static_cast<std::uint8_t>(TrackBar2->value()), static_cast<std::uint8_t>(TrackBar1->value()),
                         !loadingSetup_);
}

// Only OnTestButClick starts Timer1, so stopping it here ends the service test's polling when the
// screen is left.
void TUSonarFrame::LeaveStarting() { Timer1->SetEnabled(false); }

void TUSonarFrame::OnTestButClick() {
  if (!Hardware || !DeviceLock) return;
  // The results are not examined; the lock keeps the steps apart from a
  // worker's.
  std::lock_guard lock(*DeviceLock);
  bool answered = true;
  Hardware->DisplayData = 32;
  Hardware->DisplayControl = 156;
  Hardware->ShowValue(3.72, answered);
  Hardware->SetFrontEnd(false, false, false, false, true, false, true);
  Hardware->WriteControlExpander(135);
  Hardware->SetVolume(200);
  Hardware->SelectIfFilter(2);
  Hardware->WritePotRegister(0x2C, true, 168);
  Timer1->SetEnabled(true);
  Hardware->SelectChannel(4);
}

void TUSonarFrame::OnTimer1() {
  if (!Hardware || !DeviceLock) return;
  std::lock_guard lock(*DeviceLock);
  std::uint8_t reading = 0;
  Hardware->ReadByte(&reading);
  TestReadings[TestIndex] = reading;
  TestIndex = (TestIndex + 1) % TestReadings.size();
  const int sum = std::accumulate(TestReadings.begin(), TestReadings.end(), 0);
  // Integer division truncates, so a sum of 301 shows as 75.
  Edit1->setText(QString::number(sum / static_cast<int>(TestReadings.size())));
  bool answered = true;
  // Dividing by 8 maps a byte of 0..255 onto bar values 0..31.
  Hardware->ShowBar(reading / 8, answered);
}
