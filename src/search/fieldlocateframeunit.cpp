/*
 * Runs the Field Locate screen. The constructor builds the tracking switch, its blink timer, three
 * hidden service controls, a 400-point level buffer and the display, and links the display for the
 * worker. Enter shows the screen, registers the display and starts a FieldLocateThread on the
 * shared buffer at the tuning's centre frequency. Leave stops the worker, resets the field path
 * and unregisters the display. The tracking switch flips the worker's tracking, the display's
 * curves and the caption's blinking together.
 */
#include "src/search/fieldlocateframeunit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

#include "platform/core/timer.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/system_colors.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_worker_link.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_locate.h"
#include "src/instrument/threads_locate_tracking.h"
#include "src/search/search_button_panel.h"
#include "src/services/log.h"

namespace {

// The blinks of the tracking caption, counted for the program run.
std::uint32_t BlinkCounter = 0;

}  // namespace

TFieldLocateFrame::TFieldLocateFrame(QWidget* owner) : TFieldScreen(owner, "FieldLocateFrame", "TFieldLocateFrame") {
  GuardFatal("TFieldLocateFrame", [&] {
    resize(789, 207);
    Panel1 = MakeSwitch("Panel1", "Auto Tracking on/off", 24, 60);
    Panel1->OnMouseDown = [this] { OnTrackingPanelMouseDown(); };
    Panel1->OnMouseUp = [this] { OnTrackingPanelMouseUp(); };
    // The blink timer is made disabled; only turning tracking on with the switch enables it.
    Timer1 = std::make_unique<platform::Timer>(kBlinkMs, false, [this] { OnTimer1(); });
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 255);
    TrackBar1->hide();
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { OnTrackBar1Change(); });
    CB1 = new QCheckBox("Tracking", this);
    CB1->setObjectName("CB1");
    CB1->hide();
    connect(CB1, &QCheckBox::clicked, this, [this] { OnCB1Click(); });
    Button1 = new QPushButton("Click", this);
    Button1->setObjectName("Button1");
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { OnClickButClick(); });
    Buffer = MakeLevelBuffer(kPoints);
    // The display draws the buffer's smoothed row over its 400 points.
    Display = MakeDisplay({20, 10, 640, 360, "Field Locate", Buffer.get(), locate::kSmoothedRow, kPoints});
    TextDisplay = Display.get();
    // The worker reaches the display only through this link.
    displayLink_ = StdDisplayLink::To(Display.get());
    UpdateFromIni();
    hide();
  });
}

TFieldLocateFrame::~TFieldLocateFrame() {
  GuardFatal("~TFieldLocateFrame", [&] {
    // Leave has stopped the worker; a screen freed while entered stops it here.
    EndOrStop(Worker, nullptr);
    // The link is cut while the display still exists, before the display leaves the display list
    // and before the unique_ptr frees it along with the object.
    if (displayLink_) displayLink_->Cut();
    RemoveFromDisplays({Display.get()});
  });
}

// Relies on Worker holding a FieldLocateThread, as StartFieldThread sets it; the result is null
// while Worker is empty.
FieldLocateThread* TFieldLocateFrame::Field() const { return static_cast<FieldLocateThread*>(Worker.get()); }

void TFieldLocateFrame::UpdateFromIni() {
  GuardFatal("UpdateFromIni", [&] { CopyIniDisplaySettings(*Display); });
}

void TFieldLocateFrame::Enter() {
  GuardFatal("Enter", [&] {
    // A second Enter while entered does nothing, so no second worker starts.
    if (IsEntered()) return;
    show();
    setEnabled(true);
    Display->ShowTexts();
    Display->PlaceTexts();
    if (Displays) Displays->Add(Display.get());
    if (StartResizeTimer) StartResizeTimer();
    // Without tuning the worker starts at 0.
    StartFieldThread(Tuning ? Tuning->CenterFrequency : 0.0);
    // Tracking starts off: the curves are off on the display and in the worker, and the blink
    // timer is stopped.
    SetMarkers(false);
    Timer1->SetEnabled(false);
  });
}

void TFieldLocateFrame::StartFieldThread(double centre) {
  GuardFatal("TFieldLocateFrame::StartFieldThread", [&] {
    // A stop that failed may have left the old worker inside an instrument call.
    if (!DeviceOk) return;
    // Old marker commands are cleared before the new worker draws.
    Display->Commands->ClearAll();
    auto field = std::make_shared<FieldLocateThread>();
    field->Buffer = Buffer;
    field->StartCenter = centre;
    // Center is an atomic the worker can read while running; it starts equal to StartCenter.
    field->Center.store(centre);
    field->Display = displayLink_;
    // The worker is stored and given its end handler before Resume, so an end right after starting
    // still reaches OnFieldThreadTerminate.
    Worker = field;
    HandOverWorker();
    field->Resume();
  });
}

void TFieldLocateFrame::SetMarkers(bool on) {
  SetLocateCurves(*Display, on);
  // With no worker only the display's curves change.
  if (FieldLocateThread* field = Field()) field->SetMarkers(on);
}

void TFieldLocateFrame::Leave() {
  GuardFatal("Leave", [&] {
    if (!IsEntered()) return;
    Timer1->SetEnabled(false);
    // Stopping goes through the end handler with no sender, the same path a worker's own end
    // takes.
    OnFieldThreadTerminate(nullptr);
    // With the link gone (a stop that failed or timed out may have left the
    // worker inside an instrument call) nothing is reset; the program ends.
    if (DeviceOk && !ResetFieldPath()) {
      // With DeviceOk false, StartFieldThread returns at once, and the screen stays shown and
      // enabled.
      DeviceOk = false;
      return;
    }
    Display->HideTexts();
    RemoveFromDisplays({Display.get()});
    setEnabled(false);
    hide();
  });
}

void TFieldLocateFrame::OnTrackingPanelMouseDown() {
  FieldLocateThread* field = Field();
  if (!field) return;
  // The switch toggles: the new state is the opposite of the worker's current tracking, and
  // without a worker the press does nothing.
  const bool on = !field->Tracking.load();
  SetMarkers(on);
  Timer1->SetEnabled(on);
  if (on) Panel1->SetTextColor(CaptionRgb());
}

void TFieldLocateFrame::OnTrackingPanelMouseUp() {
  // The release puts the switch back to its normal colour and caption colour, whatever the press
  // set.
  Panel1->SetColor(SearchButtonPanel::kColor);
  Panel1->SetTextColor(CaptionRgb());
}

void TFieldLocateFrame::OnTimer1() {
  // BlinkCounter is file-wide, so every instance and every Enter continues the same count.
  Blink(*Panel1, BlinkCounter);
}

void TFieldLocateFrame::OnTrackBar1Change() {
  // The worker is stopped before the pot register is written, so the write does not run alongside
  // it.
  OnFieldThreadTerminate(nullptr);
  // The slider's 0 to 255 range fits the byte register without loss.
  if (Hardware) Hardware->WritePotRegister(0x2C, false, static_cast<std::uint8_t>(TrackBar1->value()));
}

void TFieldLocateFrame::OnCB1Click() {
  // Ignored without a worker, so the check box can then differ from the tracking state.
  if (Field()) SetMarkers(CB1->isChecked());
}

void TFieldLocateFrame::OnClickButClick() {
  OnFieldThreadTerminate(nullptr);
  if (!Hardware) return;
  // The results are not examined.
  Hardware->SetFrontEnd(true, false, false, false, false, false, true);
  Hardware->WriteControlExpander(135);
  Hardware->SetVolume(160);
  Hardware->WritePotRegister(0x2C, true, 167);
  Hardware->SelectIfFilter(3);
  // Without tuning the frequency is 0.
  Hardware->SetFrequency(Tuning ? Tuning->CenterFrequency : 0.0);
}
